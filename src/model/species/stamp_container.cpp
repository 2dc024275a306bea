/*
 * Reads a binary stamp file and answers lookups through a table of plain pointers, while m_items
 * owns the stamps. load() checks the header, files each record under a column and a row, and then
 * closes the gaps, so that no cell stays null. Records with a diameter are filed by diameter and
 * slenderness, the others by metres and decimetres of crown radius; the lookups compute their
 * indices with the same functions. Both containers must be loaded before attachReaderStamps(), and
 * the readers have to outlive the stamps that point to them.
 */
#include "model/species/stamp_container.h"

#include "core/exception.h"
#include "core/global_settings.h"
#include "core/numeric.h"

#include <QDataStream>
#include <QDebug>
#include <QFile>
#include <QTextStream>

#include <algorithm>
#include <cmath>

namespace {

constexpr quint32 fileMagic = 0xFEED0001;
constexpr quint16 fileVersion = 100;

/// The integer part; values far beyond all classes, and not-a-number, stay far beyond them.
int truncated(float value)
{
    // Converting a float beyond the range of int is undefined, so the value is bounded first;
    // not-a-number fails the comparison and becomes farOut.
    constexpr float farOut = 1e6f;
    return int(value < farOut ? std::max(value, -farOut) : farOut);
}

/// Classes of 1 cm from 4 cm on, of 2 cm from 10 cm on and of 4 cm from 20 cm on.
int diameterClass(float dbh)
{
    // Everything below 5 cm, even a negative diameter, falls into class 0. 9.9 gives 5, 10 and
    // 11.9 give 6, 20 gives 11, and the last column, 69, ends just below 256 cm.
    const int centimetres = truncated(dbh);
    if (centimetres < 10)
        return std::max(0, centimetres - 4);
    if (centimetres < 20)
        return 6 + (centimetres - 10) / 2;
    return 11 + (centimetres - 20) / 4;
}

/// Classes of 10 from a height-diameter ratio of 35 on.
int slendernessClass(float hd)
{
    // Both steps round towards zero, so class 0 reaches from just above 25 to just below 45; 25
    // itself gives -1.
    return truncated(hd - 35.f) / 10;
}

int wholeMetres(float radius)
{
    // The floor takes -0.5 to -1, which isIndex() refuses; truncation alone would make it 0.
    return truncated(std::floor(radius));
}

int firstDecimal(float radius)
{
    constexpr float tolerance = 0.0001f; // 2.3 is stored as 2.2999...
    return truncated((radius - std::floor(radius) + tolerance) * 10.f);
}

bool isIndex(int index, int count)
{
    return index >= 0 && index < count;
}

void requireValidFile(bool valid, const QString& fileName)
{
    if (!valid)
        throw IException(
            QString("StampContainer: invalid file type! '%1' is no stamp file, or it is damaged.").arg(fileName));
}

QString identifier(const Stamp* stamp)
{
    return QString::number(reinterpret_cast<quintptr>(stamp), 16);
}

void dumpValues(QTextStream& out, const Stamp& stamp)
{
    for (int y = 0; y < stamp.width(); ++y) {
        for (int x = 0; x < stamp.width(); ++x)
            out << stamp.value(x, y) << ' ';
        out << '\n';
    }
}

} // namespace

void StampContainer::load(const QString& fileName)
{
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly))
        throw IException(QString("The LIP stampfile %1 cannot be found!").arg(fileName));
    m_fileName = fileName;
    qDebug() << "loading stamp file" << fileName;

    QDataStream in(&file);
    in.setVersion(QDataStream::Qt_4_5); // later versions store a float in eight bytes
    quint32 magic = 0;
    quint16 version = 0;
    in >> magic >> version;
    requireValidFile(in.status() == QDataStream::Ok && magic == fileMagic, fileName);
    if (version != fileVersion)
        throw IException(QString("StampContainer: invalid file version: %1 ('%2')").arg(version).arg(fileName));

    qint32 count = 0;
    in >> count >> m_description;
    requireValidFile(in.status() == QDataStream::Ok && count >= 0, fileName);
    if (GlobalSettings::logLevelDebug()) {
        qDebug() << count << "stamps to read";
        qDebug() << "Stamp notes:" << m_description;
    }
    // Without a single stamp the gaps could not be filled, and stamp() would return null.
    if (count == 0)
        throw IException(QString("no stamps loaded! '%1' holds no stamps.").arg(fileName));

    for (int i = 0; i < count; ++i)
        readRecord(in);
    fillLookupGaps();
}

void StampContainer::readRecord(QDataStream& in)
{
    qint32 size = 0;
    qint32 offset = 0;
    float dbh = 0.f;
    float hd = 0.f;
    float crownRadius = 0.f;
    in >> size >> dbh >> hd >> crownRadius >> offset;
    // Squared in 64 bits, since a damaged size such as 50000 would overflow an int. The comparison
    // with the bytes left refuses it before memory is allocated, and the bound on the offset keeps
    // width() within a stored row: a size of 8 allows an offset of 3 at most.
    const qint64 cellCount = qint64(size) * size;
    requireValidFile(in.status() == QDataStream::Ok && size >= 1 && offset >= 0 && offset <= (size - 1) / 2 &&
                         cellCount <= in.device()->bytesAvailable() / qint64(sizeof(float)),
                     m_fileName);

    std::vector<float> values(cellCount);
    for (float& value : values)
        in >> value;
    auto stamp = std::make_unique<Stamp>(size, offset, std::move(values), crownRadius);
    // A record without a positive diameter is a reader stamp: a crown radius of 2.35 m goes to
    // column 2, row 3.
    if (dbh > 0.f)
        addStamp({std::move(stamp), dbh, hd}, diameterClass(dbh), slendernessClass(hd));
    else
        addStamp({std::move(stamp), 0.f, 0.f}, wholeMetres(crownRadius), firstDecimal(crownRadius));
}

void StampContainer::addStamp(Item item, int column, int row)
{
    if (!isIndex(column, columnCount) || !isIndex(row, rowCount))
        throw IException(QString("StampContainer::addStamp: Stamp out of range. dbh=%1 hd=%2. ('%3')")
                             .arg(item.dbh)
                             .arg(item.hd)
                             .arg(m_fileName));
    // A second record for the same cell replaces the first one here, though both stay in m_items.
    // The pointer stays valid when m_items grows, because the stamp itself lives on the heap; it
    // must be taken before the item is moved from.
    m_lookup[column][row] = item.stamp.get();
    m_maxOffset = std::max(m_maxOffset, item.stamp->offset());
    m_items.push_back(std::move(item));
}

/// Only the first unbroken run of stamps in a column counts: its ends are extended over all other rows. An empty column
/// repeats the one before it, and empty columns at the start repeat the first one that has stamps.
void StampContainer::fillLookupGaps()
{
    const Column* previous = nullptr;
    for (Column& column : m_lookup) {
        const auto runBegin = std::find_if(column.begin(), column.end(), [](const Stamp* stamp) { return stamp; });
        if (runBegin == column.end()) {
            if (previous)
                column = *previous;
            continue;
        }
        // With stamps in rows 3 to 5 and in row 8, rows 0 to 2 get the stamp of row 3 and rows 6
        // to 15 that of row 5, so the one filed in row 8 is no longer found.
        const auto runEnd = std::find(runBegin, column.end(), nullptr);
        std::fill(column.begin(), runBegin, *runBegin);
        std::fill(runEnd, column.end(), *(runEnd - 1));
        if (!previous)
            std::fill(m_lookup.data(), &column, column);
        previous = &column;
    }
}

const Stamp* StampContainer::stamp(float dbh, float height) const
{
    // 20 cm and 15 m give a ratio of 75, hence column 11 and row 4. A diameter of 0 with a
    // positive height gives infinity, which ends in the last row; with a height of 0 the ratio is
    // not-a-number and is refused.
    const float hd = height * 100.f / dbh;
    if (std::isnan(hd)) {
        qDebug() << "ERROR: No stamp defined for dbh " << dbh << "and h=" << height;
        throw IException("StampContainer:: did not find a valid stamp.");
    }
    const int column = diameterClass(dbh);
    const int row = slendernessClass(hd);
    if (column < columnCount && isIndex(row, rowCount))
        return m_lookup[column][row];
    return nearestStamp(dbh, height, column, row);
}

const Stamp* StampContainer::nearestStamp(float dbh, float height, int column, int row) const
{
    if (GlobalSettings::logLevelDebug()) {
        if (column < columnCount)
            qDebug() << "HD for stamp out of range dbh=" << dbh << "and h=" << height << "(using smallest/largest HD)";
        else if (isIndex(row, rowCount))
            qDebug() << "DBH for stamp out of range dbh " << dbh << "and h=" << height
                     << "-> using largest available DBH.";
        else
            qDebug() << "DBH AND HD for stamp out of range dbh " << dbh << "and h=" << height
                     << (row < 0 ? "-> using largest available DBH/smallest HD." : "-> using largest available DBH.");
    }
    // Each index moves to the nearest edge by itself: 300 cm would be class 81 and takes column
    // 69, while a valid row is kept.
    return m_lookup[std::min(column, columnCount - 1)][limit(row, 0, rowCount - 1)];
}

const Stamp* StampContainer::readerStamp(float crownRadius) const
{
    const int column = wholeMetres(crownRadius);
    // Only radii from 0 to just below 70 m have a column. The row needs no check, as
    // firstDecimal() then gives 0 to 10.
    const Stamp* reader = isIndex(column, columnCount) ? m_lookup[column][firstDecimal(crownRadius)] : nullptr;
    if (!reader)
        qDebug() << "Stamp::readerStamp(): no stamp found for radius" << crownRadius;
    return reader;
}

void StampContainer::attachReaderStamps(const StampContainer& readers)
{
    // A misfit does not end the loop, so the log names each one before the exception; the stamps
    // that fit are linked by then.
    bool allFit = true;
    int number = 0;
    for (const Item& item : m_items) {
        ++number;
        const Stamp* reader = readers.readerStamp(item.stamp->crownRadius());
        if (!reader) {
            allFit = false;
        } else if (reader->width() > item.stamp->width()) {
            qDebug() << "reader stamp larger than stamp: reader-size:" << reader->width()
                     << "stamp-size:" << item.stamp->width() << "#" << number << "[try a new file for reader stamps]";
            allFit = false;
        } else {
            item.stamp->setReader(*reader);
        }
    }
    if (GlobalSettings::logLevelInfo())
        qDebug() << "attachReaderStamps: found" << number << "stamps of" << number;
    if (!allFit)
        throw IException("Error in setting up the reader stamps! Check the log.");
}

QString StampContainer::dump() const
{
    QString text;
    QTextStream out(&text);
    out << "****** Dump of StampContainer " << m_fileName << " **********\n";
    for (const Item& item : m_items) {
        out << identifier(item.stamp.get()) << " -> size: " << item.stamp->size() << " offset: " << item.stamp->offset()
            << " dbh: " << item.dbh << " hd-ratio: " << item.hd << '\n';
        dumpValues(out, *item.stamp);
        out << "==============================================\n";
    }

    out << "Dump of lookup map\r\n=====================\n";
    for (int row = 0; row < rowCount; ++row)
        for (int column = 0; column < columnCount; ++column)
            if (const Stamp* stamp = m_lookup[column][row])
                out << "P: x/y: " << column << '/' << row << " addr " << identifier(stamp) << '\n';
    // The highest row comes first, so the ratio grows upwards and the diameter to the right. Cells
    // filled from a neighbour repeat its identifier.
    for (int row = rowCount - 1; row >= 0; --row) {
        for (const Column& column : m_lookup)
            out << identifier(column[row]) << ';';
        out << "\r\n";
    }
    return text;
}
