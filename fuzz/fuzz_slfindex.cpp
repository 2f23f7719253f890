// Reads arbitrary bytes as the index of a game library, in memory and through
// a device. Both readers must agree; whatever they accept must describe data
// inside the file and give back its header and records unchanged.

#include "fuzzsupport.h"
#include "slf/libraryindex.h"

#include <QBuffer>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    if (size > Fuzz::MaxInput)
        return 0;
    const QByteArray bytes =
        QByteArray::fromRawData(reinterpret_cast<const char *>(data), qsizetype(size));
    QBuffer device;
    device.setData(bytes);
    device.open(QIODevice::ReadOnly);
    Slf::LibraryIndex inMemory;
    Slf::LibraryIndex throughDevice;
    QString error;
    QString deviceError;
    const bool read = inMemory.read(QByteArrayView(bytes), QStringLiteral("fuzz.slf"), error);
    FUZZ_CHECK(throughDevice.read(device, QStringLiteral("fuzz.slf"), deviceError) == read);
    FUZZ_CHECK(error == deviceError);
    if (!read) {
        FUZZ_CHECK(error.startsWith(QStringLiteral("fuzz.slf: ")));
        return 0;
    }
    FUZZ_CHECK(inMemory.count() == throughDevice.count());
    FUZZ_CHECK(Slf::serialiseHeader(inMemory.header(), inMemory.headerBytes()) ==
               inMemory.headerBytes());
    for (int i = 0; i < inMemory.count(); ++i) {
        const QByteArray record = inMemory.recordBytes(i);
        FUZZ_CHECK(record == throughDevice.recordBytes(i));
        const Slf::EntryRecord entry = inMemory.entry(i);
        FUZZ_CHECK(Slf::serialiseRecord(entry, record) == record);
        FUZZ_CHECK(entry.length == 0 ||
                   (entry.offset >= Slf::HeaderSize &&
                    qint64(entry.offset) + entry.length <= inMemory.tableOffset()));
        if (inMemory.isCurrent(i))
            FUZZ_CHECK(inMemory.find(inMemory.path(i)) >= 0);
    }
    return 0;
}
