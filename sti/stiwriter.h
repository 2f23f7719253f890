#pragma once
// Writes an STI file one picture at a time. The pixel data goes out as each
// picture comes; the header and table, which need every picture's size, are
// written over a reserved front when the last one has come. So memory holds
// one picture plus the table whatever the size of the file, and the document
// and a tool that encodes pictures one by one share the same writer.

#include <QByteArray>
#include <QString>
#include <cstdint>
#include <vector>

class QIODevice;
class StiHeader;
class StiPicture;

class StiWriter
{
public:
    // Writes to out, which must allow seeking (a file or a buffer). header
    // gives the kind, palette and the fields carried as they are; the writer
    // sets its count, total data size and data start (and, for a single page,
    // its size when the data size alone could not tell it).
    StiWriter(QIODevice &out, StiHeader &header);

    // Starts a file of count pictures, followed by their animation records
    // when records is true. What the file cannot describe is refused before
    // anything is written: a single page holds exactly one picture, a
    // collection 1 to 32767.
    bool begin(int count, bool records);
    // Writes the next picture's encoded pixels (see StiPicture::Encode).
    // recordInPlace tells that the picture's animation record describes it
    // at this place of a list as long as this one, as when it was read; the
    // records are written as they came only when that holds for all.
    bool add(const StiPicture &picture, bool recordInPlace);
    // Writes the animation records, then the header and table in front.
    bool finish();

    // Why the last step failed when the file itself was refused (empty when
    // the device failed: its error tells why).
    QString errorString() const { return m_error; }

    // Data positions and sizes are 32-bit: the most pixel data a file holds.
    static constexpr std::uint64_t MaxDataBytes = 0xFFFFFFFFu;
    static QString tooMuchData();

private:
    bool fail(const QString &reason);
    QByteArray finalRecords() const;

    QIODevice &m_out;
    StiHeader &m_header;
    qint64 m_start = 0;
    int m_count = 0;
    int m_added = 0;
    std::uint64_t m_total = 0;
    QByteArray m_table;
    QByteArray m_records;
    std::vector<bool> m_keyFrames;
    bool m_recordsAsRead = true;
    QString m_error;
};
