/*
 * Merges project files as XML trees. Elements are matched by tag name from the root down; a match
 * without child elements is replaced, and one with them is merged further.
 */
#include "settings.h"

#include "files.h"

namespace {

void copyComment(const QDomElement& from, const QDomElement& to)
{
    if (!from.previousSibling().isComment())
        return;
    QDomNode parent = to.parentNode();
    // The old comment goes first, or the two would pile up.
    if (to.previousSibling().isComment())
        parent.removeChild(to.previousSibling());
    parent.insertBefore(from.previousSibling().cloneNode(), to);
}

void overlay(QDomElement base, const QDomElement& changes)
{
    // Done before the replacement below, which takes base out of the tree and so away from its
    // siblings.
    copyComment(changes, base);
    if (changes.firstChildElement().isNull()) {
        base.parentNode().replaceChild(changes.cloneNode(), base);
        return;
    }
    for (QDomElement change = changes.firstChildElement(); !change.isNull(); change = change.nextSiblingElement()) {
        // A new element is appended before its comment is copied, because the comment is inserted
        // through the element's parent.
        if (const QDomElement present = base.firstChildElement(change.tagName()); !present.isNull())
            overlay(present, change);
        else
            copyComment(change, base.appendChild(change.cloneNode()).toElement());
    }
}

} // namespace

void overlaySettings(QDomDocument& settings, const QString& fileName)
{
    QDomDocument changes;
    QString error;
    int line = 0;
    if (!changes.setContent(readFile(fileName), &error, &line))
        fail(QString("%1:%2: %3").arg(fileName, QString::number(line), error));

    // The first file has nothing to be laid over and becomes the base.
    if (settings.isNull())
        settings = changes;
    else
        overlay(settings.documentElement(), changes.documentElement());
}
