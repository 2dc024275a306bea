/*
 * Turns the trees or cohorts of a stand into one block of bytes and back. The templates write or
 * check the leading number and loop over the records, while the overloads of `write` and `read`
 * handle the fields of one record. Each pair must name the same fields in the same order, since
 * nothing in the data marks where a field begins.
 */
#include "output/snapshot/stand_records.h"

#include <QDataStream>

namespace {

constexpr quint32 magic = 0xFFEEEEDD;
constexpr auto streamVersion = QDataStream::Qt_5_12;

void write(QDataStream& out, const TreeRecord& record)
{
    out << record.tree.id << record.position << record.speciesId << record.tree.age;
    for (const float value : record.tree.values)
        out << value;
}

void read(QDataStream& in, TreeRecord& record)
{
    in >> record.tree.id >> record.position >> record.speciesId >> record.tree.age;
    for (float& value : record.tree.values)
        in >> value;
}

// A cohort takes 16 + 4 + 2 + 8 + 1 + 1 = 32 bytes, so two of them make 68 with the leading
// number.
void write(QDataStream& out, const SaplingRecord& record)
{
    const SaplingCohort& cohort = record.cohort;
    out << record.position << record.speciesIndex << cohort.age << cohort.height << cohort.stress_years << cohort.flags;
}

void read(QDataStream& in, SaplingRecord& record)
{
    SaplingCohort& cohort = record.cohort;
    in >> record.position >> record.speciesIndex >> cohort.age >> cohort.height >> cohort.stress_years >> cohort.flags;
    cohort.species_index = static_cast<std::int16_t>(record.speciesIndex);
}

} // namespace

template <class Record>
QByteArray encodeRecords(const std::vector<Record>& records)
{
    QByteArray data;
    QDataStream out(&data, QIODevice::WriteOnly);
    // Must equal the version used for decoding: it also settles that a float is streamed with
    // eight bytes.
    out.setVersion(streamVersion);
    out << magic;
    for (const Record& record : records)
        write(out, record);
    return data;
}

template <class Record>
std::optional<std::vector<Record>> decodeRecords(const QByteArray& data)
{
    QDataStream in(data);
    in.setVersion(streamVersion);
    quint32 start = 0;
    in >> start;
    if (start != magic)
        return std::nullopt;

    std::vector<Record> records;
    // Data that end right after the leading number give an empty list, not nothing: the stand was
    // saved without plants.
    while (!in.atEnd()) {
        read(in, records.emplace_back());
        if (in.status() != QDataStream::Ok)
            return std::nullopt;
    }
    return records;
}

template QByteArray encodeRecords(const std::vector<TreeRecord>&);
template QByteArray encodeRecords(const std::vector<SaplingRecord>&);
template std::optional<std::vector<TreeRecord>> decodeRecords(const QByteArray&);
template std::optional<std::vector<SaplingRecord>> decodeRecords(const QByteArray&);
