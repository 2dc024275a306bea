#pragma once

#include <QObject>

class CSVFile;
class QSqlDatabase;

/// Turns a text table of daily weather into a climate table of an SQLite database. A script names the files, gives a
/// formula of the input columns c0 to c9 for each column of the table, and calls run().
class ClimateConverter : public QObject
{
    Q_OBJECT
    // File names are taken as given.
    Q_PROPERTY(QString fileName MEMBER m_fileName)
    Q_PROPERTY(QString tableName MEMBER m_tableName)
    Q_PROPERTY(QString database MEMBER m_database)
    Q_PROPERTY(bool captions MEMBER m_captions)
    // The formulas; an empty one gives 0.
    Q_PROPERTY(QString year MEMBER m_year)
    Q_PROPERTY(QString month MEMBER m_month)
    Q_PROPERTY(QString day MEMBER m_day)
    Q_PROPERTY(QString temp MEMBER m_temp)
    Q_PROPERTY(QString minTemp MEMBER m_minTemp)
    Q_PROPERTY(QString prec MEMBER m_prec)
    Q_PROPERTY(QString rad MEMBER m_rad)
    Q_PROPERTY(QString vpd MEMBER m_vpd)

public slots:
    /// Replaces the table. A failure is only logged, and leaves the database as it was.
    void run();

private:
    bool readInput(CSVFile& input) const;
    bool writeDatabase(const CSVFile& input) const;
    bool writeTable(const CSVFile& input, const QSqlDatabase& database) const;

    QString m_fileName;
    QString m_tableName;
    QString m_database;
    bool m_captions = true; ///< whether the first line of the input names its columns

    QString m_year;
    QString m_month;
    QString m_day;
    QString m_temp;
    QString m_minTemp;
    QString m_prec;
    QString m_rad;
    QString m_vpd;
};
