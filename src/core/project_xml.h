#pragma once

#include "core/repeated_messages.h"

#include <QDomDocument>
#include <QDomElement>
#include <QStringList>

#include <functional>
#include <map>

/// Reads and changes a project file, or one element of it, by dotted keys such as "model.world.cellSize". The settings
/// hub owns the one of the loaded project; copies share its document.
///
/// A key that begins with "." starts at the current element, any other at the top element. "name[n]" stands for the
/// element n siblings after the first one called "name". Every look-up walks the document: read settings once, not in
/// a loop.
class ProjectXml
{
public:
    ProjectXml() = default;
    /// A view of a part of a document, with `element` as both top and current element. `fileName` is the file that
    /// the document came from, for messages.
    explicit ProjectXml(const QDomElement& element, const QString& fileName = {})
        : m_fileName(fileName), m_current(element), m_top(element)
    {}

    /// Raises IException for a missing, empty or malformed file.
    void loadFromFile(const QString& fileName);
    /// The file that the document came from; empty when it is not known.
    const QString& fileName() const { return m_fileName; }

    /// A null element when the key does not resolve. The empty key gives the top element.
    QDomElement node(const QString& key) const;
    bool hasNode(const QString& key) const { return !node(key).isNull(); }
    void setCurrentNode(const QString& key);
    void setCurrentNode(const QDomElement& element)
    {
        m_current = element;
        m_currentName.clear();
    }

    // A missing key gives the default and is reported in the log.
    /// An empty element gives the default too.
    QString value(const QString& key, const QString& defaultValue = {}) const;
    /// True for exactly "true", "True" and "1". An empty element is false, and so is any other text, which is said once
    /// with its place.
    bool valueBool(const QString& key, bool defaultValue = false) const;
    /// An empty element gives the default. A text that is no finite number raises IException with the file, the key
    /// and the text.
    double valueDouble(const QString& key, double defaultValue = 0.0) const;
    /// valueDouble() truncated toward zero.
    int valueInt(const QString& key, int defaultValue = 0) const;

    // The free parameters below "model.parameter", by name. Missing ones are not reported.
    /// An empty element gives 0; a text that is no finite number raises IException, as valueDouble() does.
    double paramValue(const QString& name, double defaultValue = 0.0) const;
    bool paramValueBool(const QString& name, bool defaultValue = false) const;
    QString paramValueString(const QString& name, const QString& defaultValue = {}) const;

    /// Whether the key's text is a finite number, so that a value given to it from a table must be a number too.
    bool holdsNumber(const QString& key) const;
    /// Whether the key's text is a yes/no word ("true", "True", "false" or "False"), so that a table's text for it is
    /// read as one.
    bool holdsYesNo(const QString& key) const;

    /// Where a text that did not come from the project file came from, such as a field of a table ("'sites.csv', line
    /// 3, column 'model.site.pctSand'"). Worded only when a message needs it, since tables set keys unit by unit.
    using Origin = std::function<QString()>;
    /// Replaces the text of an element. False when it does not exist or has child elements. With an `origin`, a message
    /// on the text names that place in place of the project file, until the key is set again. A `source` names what
    /// gives the key many texts, such as a column of a table ("'sites.csv', column 'model.site.pctSand'"): a warning
    /// on the same text from it is said once, for the first place that gives it.
    bool setNodeValue(const QString& key, const QString& text, Origin origin = {}, const QString& source = {});
    bool setNodeValue(QDomElement element, const QString& text, Origin origin = {});
    /// Raises IException unless setNodeValue() can change `key`. `origin` begins the message and tells who gave the
    /// key, such as "The command line".
    void requireSettable(const QString& key, const QString& origin) const;

    /// The tag names of the children of `key` that are switched on by an element "enabled" (valueBool()).
    QStringList enabledChildren(const QString& key) const;

    /// A line "path: text" for the element at `key` and each one below it, children before their parent.
    QStringList dump(const QString& key) const;

    /// The key as seen from the root of the project file.
    QString fullName(const QString& key) const;
    /// The file and the key, for a message: "'project.xml', key 'model.world.width'".
    QString place(const QString& key) const;
    /// place() with the line and column of the element in the file: "'project.xml', line 12, column 28, key
    /// 'model.world.width'". A text that was given from elsewhere is named by its origin.
    QString placeOnLine(const QString& key) const;
    /// A part of the key's text that has to be a finite number, such as one of a list; raises IException with the
    /// file, the key and the part for any other text.
    double numberIn(const QString& key, const QString& part) const;
    void resetWarnings();
    /// Warns on the console of a value of the project, such as a yes/no value that is no yes/no word, unless the
    /// same warning was given since the project file was loaded: a key is read again by each unit and in each year.
    /// Warnings of one `topic` count as the same; without one, the message is its own topic.
    static void warnOnce(const QString& message, const QString& topic = {});
    /// Warns once of a text at `place` that is read as a yes/no value but is none of the six words. A `source` that
    /// gives a key many texts, as for setNodeValue(), says each text once, at the first place that gives it.
    static void warnOfYesNoText(const QString& place, const QString& text, const QString& source = {});
    /// Lists the missing keys that were asked for more often than the log has told.
    void printSuppressedWarnings() const;

private:
    QDomElement requestedNode(const QString& key) const;
    QDomElement parameter(const QString& name) const;
    QString placeOfKey(const QString& fullKey) const;
    QString placeOfElement(const QDomElement& element) const;
    /// The warning on a yes/no text of the element that is none of the six words, said once for its source.
    void warnOfYesNo(const QDomElement& element, const QString& text) const;
    /// The object that holds the document, which knows its file and where its texts came from: this one, or for a
    /// view of the loaded project the settings hub's.
    const ProjectXml& owner() const;
    /// The text of the element as a finite number; raises IException for any other text.
    double number(const QDomElement& element, const QString& text) const;

    QString m_fileName;
    QDomDocument m_document;
    QDomElement m_current;
    QString m_currentName; ///< the key of the current element, which names the keys below it when it is missing
    QDomElement m_top;
    mutable RepeatedMessages m_missedKeys;
    bool replaceText(QDomElement element, const QString& text);

    struct Given
    {
        Origin place;
        QString source; ///< see setNodeValue()
    };
    std::map<QString, Given> m_origins; ///< of the texts that did not come from the file, by full key
};
