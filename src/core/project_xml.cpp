/*
 * Finds the settings of an XML project by dotted keys, converts them to typed values and replaces
 * their text. A key is walked from the root element, or from the current node when it starts with
 * a dot, and a missing part ends in a null element. Values set from outside can carry an origin,
 * which later messages name instead of the line in the file. An object without a document of its
 * own leaves questions of place to the global settings when its element belongs to them. One
 * mutex, shared by all objects, guards the counts of missing keys and the warnings already said.
 */
#include "core/project_xml.h"

#include "core/exception.h"
#include "core/global_settings.h"
#include "core/helper.h"
#include "core/input_number.h"
#include "core/numeric.h"

#include <QDebug>
#include <QFileInfo>
#include <QXmlStreamReader>

#include <algorithm>
#include <climits>
#include <cmath>
#include <mutex>
#include <set>

namespace {

// Guards `saidWarnings` and each object's `m_missedKeys`. It is not recursive: code that holds it
// must not call valueDouble() and the like, which lock it when a key is missing.
std::mutex missedKeysMutex;

/// The warnings on values that are said once for a project, such as a yes/no value that is none of the six words.
std::set<QString> saidWarnings;

[[noreturn]] void failOnXml(const QString& fileName, qint64 line, qint64 column, const QString& message)
{
    // The last arg() fills %3 and %4 in one pass, so a "%4" inside the parser's message is not
    // replaced by the file name.
    throw IException(QString("Error in xml-file!\nError applying xml line %1, col %2.\nMessage: %3\nFile: '%4'")
                         .arg(line)
                         .arg(column)
                         .arg(message, fileName));
}

/// Qt builds and frees a document recursively, which endless nesting would take beyond the stack.
void checkNesting(const QString& fileName, const QString& text)
{
    // The root has depth 1, so 1000 nested levels pass and the 1001st throws.
    constexpr int maxDepth = 1000;
    QXmlStreamReader reader(text);
    // With namespace processing on, an undeclared prefix would be an error that ends the loop and
    // leaves the rest unmeasured. Other syntax errors do end it, and setContent() reports them
    // afterwards.
    reader.setNamespaceProcessing(false);
    for (int depth = 0; !reader.atEnd(); reader.readNext()) {
        if (reader.isEndElement())
            --depth;
        else if (reader.isStartElement() && ++depth > maxDepth)
            failOnXml(fileName, reader.lineNumber(), reader.columnNumber(), "the elements are nested too deeply");
    }
}

/// The child for one part of a key: "name" or "name[n]".
QDomElement child(const QDomElement& parent, const QString& part)
{
    const int bracket = part.indexOf('[');
    if (bracket < 0)
        return parent.firstChildElement(part);
    QDomElement element = parent.firstChildElement(part.left(bracket));
    // For "type[1]" the bracket is at 4 and the size is 7, so mid(5, 1) gives "1" and one step is
    // taken. An index of 0, or one that toInt() cannot read, stays at the first.
    for (int steps = part.mid(bracket + 1, part.size() - bracket - 2).toInt(); steps > 0 && !element.isNull(); --steps)
        element = element.nextSiblingElement();
    return element;
}

bool hasChildElements(const QDomElement& element)
{
    return !element.firstChildElement().isNull();
}

/// The key of an element as seen from the root of the project file: the tag names up to, not including, "project".
QString keyOf(QDomElement element)
{
    // A width element in project/model/world gives "model.world.width". Namesakes give the same
    // key, since no index is added, and a null element gives an empty one.
    QStringList names;
    for (; !element.isNull() && element.tagName() != "project"; element = element.parentNode().toElement())
        names.prepend(element.tagName());
    return names.join('.');
}

void dumpElement(const QDomElement& element, const QString& path, QStringList& lines)
{
    for (QDomElement child = element.firstChildElement(); !child.isNull(); child = child.nextSiblingElement())
        dumpElement(child, path + '.' + child.tagName(), lines);
    // Written after the children, so a section follows its contents. Its value stays blank because
    // text() would join the texts of everything below it.
    lines << path + ": " + (hasChildElements(element) ? QString() : element.text());
}

} // namespace

void ProjectXml::loadFromFile(const QString& fileName)
{
    if (QFileInfo(fileName).isDir())
        throw IException(QString("'%1' is a folder, not a project file.").arg(fileName));
    const QString text = Helper::loadTextFile(fileName);
    if (text.isEmpty())
        throw IException(QString("xmlfile does not exist or is empty! ('%1')").arg(fileName));
    checkNesting(fileName, text);

    QDomDocument document;
    QString message;
    int line = 0;
    int column = 0;
    if (!document.setContent(text, &message, &line, &column))
        failOnXml(fileName, line, column, message);
    // Members change only after the parse has succeeded, so a throw above leaves the project
    // loaded before as it was.
    m_current = m_top = document.documentElement();
    m_document = document;
    m_fileName = fileName;
    m_origins.clear();
    const std::lock_guard lock(missedKeysMutex);
    saidWarnings.clear();
}

// With a `topic`, messages that differ in wording but share it are said once between two loads.
void ProjectXml::warnOnce(const QString& message, const QString& topic)
{
    std::unique_lock lock(missedKeysMutex);
    if (!saidWarnings.insert(topic.isEmpty() ? message : topic).second)
        return;
    // Released before the output, since a Qt message handler runs on this thread and would lock
    // the mutex twice if it came back here.
    lock.unlock();
    qWarning().noquote() << message;
}

// An empty key gives the root and "." the current node. A null element has only null children, so
// a missing part carries through to the end. Nothing is counted or reported here, unlike in
// requestedNode().
QDomElement ProjectXml::node(const QString& key) const
{
    QDomElement element = key.startsWith('.') ? m_current : m_top;
    for (const QString& part : key.split('.', Qt::SkipEmptyParts))
        element = child(element, part);
    return element;
}

void ProjectXml::setCurrentNode(const QString& key)
{
    // Must come before `m_current` changes, because a relative key is resolved against the old
    // node. The name is kept for fullName(), which needs it when the new node does not exist.
    m_currentName = fullName(key);
    m_current = node(key);
}

QString ProjectXml::value(const QString& key, const QString& defaultValue) const
{
    // An empty element gives the default just as a missing one does, but only the missing one is
    // counted.
    const QString text = requestedNode(key).text();
    return text.isEmpty() ? defaultValue : text;
}

bool ProjectXml::valueBool(const QString& key, bool defaultValue) const
{
    const QDomElement element = requestedNode(key);
    if (element.isNull())
        return defaultValue;
    const QString text = element.text();
    const std::optional<bool> answer = yesNo(text);
    if (!answer)
        warnOfYesNo(element, text);
    // The default serves a missing element only; text that yesNo() cannot read gives false, even
    // where the default is true.
    return answer.value_or(false);
}

double ProjectXml::valueDouble(const QString& key, double defaultValue) const
{
    const QDomElement element = requestedNode(key);
    const QString text = element.text();
    return text.isEmpty() ? defaultValue : number(element, text);
}

int ProjectXml::valueInt(const QString& key, int defaultValue) const
{
    const double number = valueDouble(key, defaultValue);
    // Converting a double outside the range of int is undefined, hence the limits: 3e10 gives
    // 2147483647. Fractions are cut towards zero, so -3.9 gives -3.
    return std::isnan(number) ? 0 : static_cast<int>(limit<double>(number, INT_MIN, INT_MAX));
}

double ProjectXml::paramValue(const QString& name, double defaultValue) const
{
    const QDomElement element = parameter(name);
    if (element.isNull())
        return defaultValue;
    const QString text = element.text();
    // Unlike in valueDouble(), an empty element means 0 and not the default.
    return text.isEmpty() ? 0.0 : number(element, text);
}

bool ProjectXml::paramValueBool(const QString& name, bool defaultValue) const
{
    const QDomElement element = parameter(name);
    if (element.isNull())
        return defaultValue;
    // Read as it always was, with the words of valueBool() said when they mean something else here.
    const QString text = element.text().trimmed();
    const bool isTrue = text == "1" || text == "true";
    if (!isTrue && !(text.isEmpty() || text == "0" || text == "false"))
        warnOfYesNo(element, element.text());
    return isTrue;
}

QString ProjectXml::paramValueString(const QString& name, const QString& defaultValue) const
{
    const QDomElement element = parameter(name);
    return element.isNull() ? defaultValue : element.text();
}

bool ProjectXml::holdsNumber(const QString& key) const
{
    return finiteNumber(node(key).text()).has_value();
}

bool ProjectXml::holdsYesNo(const QString& key) const
{
    const QString text = node(key).text();
    // Text that also reads as a number, such as "1", is left to holdsNumber(), so the two never
    // both hold.
    return !text.isEmpty() && yesNo(text).has_value() && !finiteNumber(text).has_value();
}

bool ProjectXml::setNodeValue(const QString& key, const QString& text, Origin origin, const QString& source)
{
    const QDomElement element = node(key);
    if (element.isNull())
        qDebug() << "XML: attempting to set value of" << key << ": node not present.";
    if (!replaceText(element, text))
        return false;
    // A value set without an origin drops the one recorded before, or messages would go on naming
    // the earlier source.
    if (origin || !m_origins.empty()) {
        // The key names the element from the root unless it is relative or picks one of namesakes.
        const QString fullKey = key.startsWith('.') || key.contains('[') ? keyOf(element) : key;
        if (origin)
            m_origins[fullKey] = {std::move(origin), source};
        else
            m_origins.erase(fullKey);
    }
    return true;
}

bool ProjectXml::setNodeValue(QDomElement element, const QString& text, Origin origin)
{
    if (!replaceText(element, text))
        return false;
    if (origin)
        m_origins[keyOf(element)] = {std::move(origin), {}};
    else if (!m_origins.empty())
        m_origins.erase(keyOf(element));
    return true;
}

bool ProjectXml::replaceText(QDomElement element, const QString& text)
{
    if (element.isNull() || hasChildElements(element))
        return false;
    // The new text needs a text node in front; a null reference node makes insertBefore() put it
    // first, ahead of a comment, say.
    if (!element.firstChild().isText())
        element.insertBefore(element.ownerDocument().createTextNode({}), {});
    QDomNode textNode = element.firstChild();
    textNode.setNodeValue(text);
    // Whatever follows goes, comments included, since remaining text would be joined to the new
    // value by text().
    while (element.lastChild() != textNode)
        element.removeChild(element.lastChild());
    return true;
}

void ProjectXml::requireSettable(const QString& key, const QString& origin) const
{
    // The empty key names the whole project, which is no setting either.
    if (key.split('.', Qt::SkipEmptyParts).isEmpty())
        throw IException(QString("%1 names an empty key (in a table: a column without a name).").arg(origin));
    // These are the two conditions on which replaceText() returns false, turned into errors that
    // tell the user which key is meant.
    const QDomElement element = node(key);
    if (element.isNull())
        throw IException(
            QString("%1 names the key '%2', which the project file does not have.").arg(origin, fullName(key)));
    if (hasChildElements(element))
        throw IException(
            QString("%1 names the key '%2', which holds other keys in the project file and takes no value.")
                .arg(origin, fullName(key)));
}

QStringList ProjectXml::enabledChildren(const QString& key) const
{
    QStringList names;
    for (QDomElement child = node(key).firstChildElement(); !child.isNull(); child = child.nextSiblingElement()) {
        const ProjectXml section(child);
        // Asking hasNode() first keeps children without the key from being counted as missing.
        if (section.hasNode("enabled") && section.valueBool("enabled"))
            names << child.tagName();
    }
    return names;
}

QStringList ProjectXml::dump(const QString& key) const
{
    const QDomElement element = node(key);
    QStringList lines;
    dumpElement(element, element.tagName(), lines);
    return lines;
}

QString ProjectXml::fullName(const QString& key) const
{
    if (!key.startsWith('.'))
        return key;
    const QString name = key.mid(1);
    // keyOf() of a null node is empty, so without this a key below a missing section would be
    // reported as if it stood at the root.
    if (m_current.isNull() && !m_currentName.isEmpty())
        return m_currentName + '.' + name;
    const QString parent = keyOf(m_current);
    return parent.isEmpty() ? name : parent + '.' + name;
}

void ProjectXml::resetWarnings()
{
    const std::lock_guard lock(missedKeysMutex);
    m_missedKeys.clear();
}

void ProjectXml::printSuppressedWarnings() const
{
    const std::lock_guard lock(missedKeysMutex);
    const auto heldBack = m_missedKeys.heldBack();
    if (heldBack.empty())
        return;
    qDebug() << "Settings not found in project file (more often than 3 times):";
    qDebug() << "=============================================================";
    for (const auto& [key, count] : heldBack)
        qDebug() << key << ":" << count << "times";
}

/// node(), with a missing key counted and reported.
QDomElement ProjectXml::requestedNode(const QString& key) const
{
    QDomElement element = node(key);
    if (!element.isNull())
        return element;

    const QString name = fullName(key);
    // The getters are const but still change the counts, so calls from several threads must take
    // turns.
    std::unique_lock lock(missedKeysMutex);
    QString note;
    const bool shown = m_missedKeys.count(name, note);
    lock.unlock();
    if (shown)
        qDebug().noquote() << QString("Warning: xml: node \"%1\" is not present%2.").arg(name, note);
    return element;
}

QString ProjectXml::place(const QString& key) const
{
    const QDomElement element = node(key);
    return placeOfKey(element.isNull() ? fullName(key) : keyOf(element));
}

QString ProjectXml::placeOnLine(const QString& key) const
{
    const QDomElement element = node(key);
    return element.isNull() ? place(key) : placeOfElement(element);
}

const ProjectXml& ProjectXml::owner() const
{
    if (!m_document.isNull())
        return *this;
    const ProjectXml& hub = GlobalSettings::instance().settings();
    // QDom documents compare by identity, not content. Excluding `this` ends the forwarding: the
    // callers repeat their call on the owner, which is then its own owner.
    return &hub != this && m_top.ownerDocument() == hub.m_document ? hub : *this;
}

QString ProjectXml::placeOfElement(const QDomElement& element) const
{
    if (const ProjectXml& document = owner(); &document != this)
        return document.placeOfElement(element);
    const QString fullKey = keyOf(element);
    // The line in the file no longer explains a value that was set with an origin, and an element
    // created in memory has no line.
    if (m_origins.count(fullKey) > 0 || element.lineNumber() <= 0)
        return placeOfKey(fullKey);
    const QString file = m_fileName.isEmpty() ? QString("The project file") : QString("'%1'").arg(m_fileName);
    return QString("%1, line %2, column %3, key '%4'")
        .arg(file)
        .arg(element.lineNumber())
        .arg(element.columnNumber())
        .arg(fullKey);
}

void ProjectXml::warnOfYesNo(const QDomElement& element, const QString& text) const
{
    if (const ProjectXml& document = owner(); &document != this)
        return document.warnOfYesNo(element, text);
    const auto origin = m_origins.find(keyOf(element));
    warnOfYesNoText(placeOfElement(element), text, origin == m_origins.end() ? QString() : origin->second.source);
}

void ProjectXml::warnOfYesNoText(const QString& place, const QString& text, const QString& source)
{
    // With a source, the same wrong word is said once for that source, even if it turns up at many
    // places.
    warnOnce(notAYesNoMessage(place, text),
             source.isEmpty() ? QString() : QString("%1: %2").arg(source, quotedInput(text)));
}

QString ProjectXml::placeOfKey(const QString& fullKey) const
{
    if (const ProjectXml& document = owner(); &document != this)
        return document.placeOfKey(fullKey);
    // The origin is a callable, run only when a message needs the place.
    if (const auto origin = m_origins.find(fullKey); origin != m_origins.end())
        return origin->second.place();
    const QString file = m_fileName.isEmpty() ? QString("The project file") : QString("'%1'").arg(m_fileName);
    return QString("%1, key '%2'").arg(file, fullKey);
}

double ProjectXml::numberIn(const QString& key, const QString& part) const
{
    if (const auto number = finiteNumber(part))
        return *number;
    throw IException(notANumberMessage(place(key), part));
}

double ProjectXml::number(const QDomElement& element, const QString& text) const
{
    if (const auto number = finiteNumber(text))
        return *number;
    throw IException(notANumberMessage(placeOfKey(keyOf(element)), text));
}

/// Read from the document each time, so that a changed parameter is seen through every copy. The last namesake holds.
QDomElement ProjectXml::parameter(const QString& name) const
{
    // An empty tag name would match any element and return the last parameter, whatever its name.
    return name.isEmpty() ? QDomElement() : node("model.parameter").lastChildElement(name);
}
