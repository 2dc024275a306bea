// Makes a complete project from folders of readable sources; see examples/README.md.

#include "files.h"
#include "rasters.h"
#include "settings.h"
#include "stamps.h"
#include "table.h"
#include "weather.h"

#include <QCoreApplication>
#include <QDirIterator>
#include <iostream>

namespace {

// Each species row yields one file, named by its LIPFile column; the reader stamps depend on no
// species and are made once.
void writeStamps(const Table& species, const QDir& destination)
{
    writeFile(destination.filePath("reader.bin"), makeReaderStamps());
    for (const QVariantList& row : species.rows) {
        const CrownShape shape{species.value(row, "crownRadius_a").toDouble(),
                               species.value(row, "crownRadius_b").toDouble(),
                               species.value(row, "crownLength").toDouble()};
        writeFile(destination.filePath(species.value(row, "LIPFile").toString()), makeTreeStamps(shape));
    }
}

// Folders are taken in the order given, and later ones win: a plain file or raster of the same
// name is overwritten, a table is replaced as a whole, and project.xml is merged element by
// element.
void makeProject(const QDir& destination, const QStringList& sourceFolders)
{
    QDomDocument settings;
    Tables tables;
    for (const QString& folder : sourceFolders) {
        for (QDirIterator files(folder, QDir::Files, QDirIterator::Subdirectories); files.hasNext();) {
            const QString file = files.next();
            // The name is relative to the source folder, so the special cases below hold only at
            // its top: "project.xml" is merged, but "sub/project.xml" is copied like any other
            // file.
            const QString name = QDir(folder).relativeFilePath(files.fileInfo().absoluteFilePath());
            if (name == "project.xml")
                overlaySettings(settings, file);
            else if (name == "rasters.js")
                writeRasters(file, destination);
            else if (name.startsWith("tables/"))
                tables[files.fileInfo().baseName()] = readParameterTable(file);
            else
                writeFile(destination.filePath(name), readFile(file));
        }
    }

    // Tables are written only after all folders are read, since a later folder may still replace
    // one.
    writeDatabase(destination.filePath("database/species.sqlite"), tables);
    writeDatabase(destination.filePath("database/climate.sqlite"), makeWeather());
    writeStamps(tables["species"], destination.filePath("lip"));
    for (const char* folder : {"output", "log", "temp"})
        destination.mkpath(folder);
    // Last, because the build takes this file as the sign that all is there.
    writeFile(destination.filePath("project.xml"), settings.toByteArray(2));
}

} // namespace

int main(int argc, char* argv[])
{
    const QCoreApplication application(argc, argv);
    const QStringList arguments = QCoreApplication::arguments();
    // Every fail() below arrives here as an exception and becomes a message and exit code 1.
    try {
        if (arguments.size() < 3)
            fail("usage: make_project DESTINATION SOURCE_FOLDER...");
        makeProject(arguments[1], arguments.mid(2));
    } catch (const std::exception& error) {
        std::cerr << "make_project: " << error.what() << '\n';
        return 1;
    }
    return 0;
}
