#pragma once

#include "support/test_project.h"

#include <QByteArray>
#include <QDataStream>

#include <vector>

/// A stamp with the same value in every cell. A diameter of 0 makes it a reader stamp.
struct FlatStamp
{
    float dbh;
    float hd;
    float crownRadius;
    int offset;
    float value;
};

/// The content of a stamp file.
inline QByteArray stampFile(const std::vector<FlatStamp>& stamps)
{
    QByteArray bytes;
    QDataStream out(&bytes, QIODevice::WriteOnly);
    out.setFloatingPointPrecision(QDataStream::SinglePrecision);
    out << quint32(0xFEED0001) << quint16(100) << qint32(stamps.size()) << QString();
    for (const FlatStamp& stamp : stamps) {
        const qint32 size = 2 * stamp.offset + 1;
        out << size << stamp.dbh << stamp.hd << stamp.crownRadius << qint32(stamp.offset);
        for (int i = 0; i < size * size; ++i)
            out << stamp.value;
    }
    return bytes;
}

/// Makes light easy to work out by hand: every tree has a crown radius of 3 m, stamps 0.5 on the cells up to `offset`
/// from its stem and reads the mean of 3 x 3 cells.
inline void useFlatStamps(TestProject& project, int offset = 2)
{
    project.setSpeciesParameter({}, "LIPFile", project.write("flat.bin", stampFile({{20, 80, 3, offset, 0.5f}})));
    project.set("model.species.reader", project.write("flat_reader.bin", stampFile({{0, 0, 3, 1, 1.f / 9}})));
}
