/*
 * Turns model data, debug data and images into text or files for use outside the program. Most
 * functions build a text, pass it to copyText() and log a confirmation. The two exports whose size
 * grows with the landscape go through copyLargeText(), which survives running out of memory. The
 * screenshot and the regeneration grid are written to paths that GlobalSettings resolves, and a
 * failure to write them ends as a warning in the log.
 */
#include "viewer/data/exports.h"

#include "core/exception.h"
#include "core/global_settings.h"
#include "core/grid/grid_io.h"
#include "model/model.h"
#include "model/model_controller.h"
#include "model/tree/landscape_tree_iterator.h"
#include "model/unit/resource_unit.h"
#include "output/output_manager.h"
#include "viewer/dialogs.h"

#include <QClipboard>
#include <QDebug>
#include <QDir>
#include <QGuiApplication>
#include <QImage>
#include <QInputDialog>

#include <algorithm>
#include <limits>
#include <new>

namespace {

/// The text of a large landscape may not fit into memory, or into one QString.
template <class MakeText>
void copyLargeText(const MakeText& makeText, const char* confirmation)
{
    // The text is built inside the try block, so running out of memory while building it is
    // handled like running out while copying it. The confirmation is then skipped.
    try {
        copyText(makeText());
        qDebug() << confirmation;
    } catch (const std::bad_alloc&) {
        showInformation("This is too much text for the clipboard.");
    }
}

} // namespace

QString treeListText(const Model& model)
{
    constexpr qint64 charactersPerTree = 140;
    // Counted in 64 bits because an int would overflow: 20 million trees at 140 characters make
    // 2.8 billion.
    qint64 size = 0;
    for (const ResourceUnit* unit : model.units())
        size += charactersPerTree * qint64(unit->trees().size());

    QString text = "id;species;dbh;height;x;y;RU#;LRI;mWoody;mRoot;mFoliage;LA";
    // Reserving spares repeated reallocation while the rows are appended. The request is capped at
    // a quarter of the int range, 536870911 characters, which also makes the conversion to int
    // lossless. A longer text simply grows beyond the reservation.
    text.reserve(int(std::min<qint64>(size, std::numeric_limits<int>::max() / 4)));
    LandscapeTreeIterator trees(model);
    QVariantList values;
    while (const Tree* tree = trees.next()) {
        values.clear();
        tree->dumpList(values);
        // The line break comes before each row, so the table does not end with an empty line.
        text += '\n';
        for (const QVariant& value : values)
            text.append(value.toString()).append(';');
    }
    return text;
}

void copyText(const QString& text)
{
    QGuiApplication::clipboard()->setText(text);
}

void copyDebugData(DebugOutputType kind)
{
    const QStringList lines = GlobalSettings::instance().debugDataTable(kind, ";");
    copyText(lines.join('\n'));
    qDebug() << "copied" << lines.size() << "lines of debug data to clipboard.";
}

void selectDebugDataTypes(QWidget* dialogParent)
{
    constexpr char label[] = "Enter code for desired outputs: add\n"
                             "1 ... Tree NPP\n"
                             "2 ... Tree partition\n"
                             "4 ... Tree growth (dbh,h)\n"
                             "8 ... Standlevel GPP\n"
                             "16...Water Cycle\n"
                             "32...Daily responses\n"
                             "64...Establishment\n"
                             "128...Sapling growth\n"
                             "256...Carbon cycle\n"
                             "512...Performance\n"
                             "(e.g.: 5 = NPP + tree growth) or 0 for no debug outputs.";
    GlobalSettings& hub = GlobalSettings::instance();
    // The current flags are the preset, and getInt() returns the preset on Cancel, so cancelling
    // changes nothing.
    hub.setDebugFlags(QInputDialog::getInt(dialogParent, "QInputDialog::getText()", label, hub.debugFlags()));
}

void copyDynamicOutput(const ModelController& controller)
{
    copyText(controller.dynamicOutput());
    qDebug() << "copied dynamic output to clipboard";
}

void copyOutputDescription()
{
    copyText(GlobalSettings::instance().outputManager().wikiFormat());
    qDebug() << "Description copied to clipboard!";
}

void copyTreeList(const Model* model)
{
    if (model)
        copyLargeText([model] { return treeListText(*model); }, "treelist copied to clipboard.");
}

void copyLightGrid(const Model* model)
{
    if (model)
        copyLargeText([model] { return gridToString(model->lightGrid()); }, "grid copied to clipboard.");
}

void copyScreenshot(const QImage& image)
{
    const GlobalSettings& hub = GlobalSettings::instance();
    // Falls back to the home directory when there is no temp directory, because QImage::save()
    // does not create directories.
    const QString fileName = hub.path("screenshot.png", QDir(hub.path({}, "temp")).exists() ? "temp" : "home");
    // The clipboard is filled before the file is written, so the image can be pasted even if
    // saving fails.
    QGuiApplication::clipboard()->setImage(image);
    if (image.save(fileName))
        qDebug() << "copied image to clipboard. Saved the image also to: " << fileName;
    else
        qWarning() << "Cannot write file" << fileName;
}

void saveRegenerationGrid(const FloatGrid* grid)
{
    if (!grid) {
        qWarning() << "The regeneration grid was not saved: it is made when the regeneration layer is drawn, which "
                      "needs a model with regeneration enabled.";
        return;
    }
    const QString fileName = GlobalSettings::instance().path("temp/regengrid.asc");
    // An IException stops here, so the caller is not told that the file was not written.
    try {
        saveEsriAscii(fileName, *grid);
        qDebug() << "saved regeneration grid (current content) to " << fileName;
    } catch (const IException& error) {
        qWarning().noquote() << error.message();
    }
}
