#include "picturefile.h"

#include "bmprle.h"

#include <QBuffer>
#include <QImageReader>

namespace {

const QString CutShort = QStringLiteral("the file ends before all of its pixels");

// The bytes of a BMP that remember whether the reader asked for any beyond
// their end, by a read or by a seek. The platform's reader takes a file cut
// inside its pixel data, or whose header points past its end, and hands the
// picture out with the missing pixels left as whatever the memory held.
class WholeFileBuffer : public QBuffer
{
public:
    explicit WholeFileBuffer(const QByteArray &bytes)
    {
        setData(bytes);
        // Unbuffered: every read of the reader arrives here at its own size.
        open(QIODevice::ReadOnly | QIODevice::Unbuffered);
    }
    bool cutShort() const { return m_cutShort; }

    bool seek(qint64 pos) override
    {
        const bool done = QBuffer::seek(pos);
        m_cutShort |= !done;
        return done;
    }

protected:
    qint64 readData(char *data, qint64 maxSize) override
    {
        const qint64 n = QBuffer::readData(data, maxSize);
        m_cutShort |= n < maxSize;
        return n;
    }

private:
    bool m_cutShort = false;
};

QImage readBmpBytes(const QByteArray &bytes, QString &reason, const PngFile::SizeCheck &check)
{
    WholeFileBuffer buffer(bytes);
    QImageReader reader(&buffer, "bmp");
    if (check && reader.size().isValid()) {
        reason = check(reader.size());
        if (!reason.isEmpty())
            return QImage();
    }
    QImage image = reader.read();
    if (image.isNull()) {
        reason = reader.errorString();
        return image;
    }
    // A run-length stream is read again: the reader leaves the pixels it
    // skips unwritten, and reads past the end of a stream without an end
    // mark although every pixel is there.
    switch (BmpRle::decode(bytes, image)) {
    case BmpRle::Result::NotRunLength:
        if (!buffer.cutShort())
            return image;
        reason = CutShort;
        return QImage();
    case BmpRle::Result::Decoded:
        return image;
    case BmpRle::Result::CutShort:
        reason = CutShort;
        return QImage();
    case BmpRle::Result::Unexpected:
        break;
    }
    reason = QStringLiteral("the run-length coded pixels cannot be read");
    return QImage();
}

} // namespace

namespace PictureFile {

QImage read(QImageReader &reader, QString &reason, const PngFile::SizeCheck &check)
{
    QIODevice *device = reader.device();
    if (device && (device->isOpen() || device->open(QIODevice::ReadOnly))) {
        const QByteArray magic = device->peek(8);
        if (PngFile::isPng(magic))
            return PngFile::read(*device, reason, check);
        if (magic.startsWith("BM"))
            return readBmpBytes(device->readAll(), reason, check);
    }
    if (check && reader.size().isValid()) {
        reason = check(reader.size());
        if (!reason.isEmpty())
            return QImage();
    }
    const QImage image = reader.read();
    if (image.isNull())
        reason = reader.errorString();
    return image;
}

QImage readBmp(QIODevice &device, QString &reason)
{
    if (!device.isOpen() && !device.open(QIODevice::ReadOnly)) {
        reason = device.errorString();
        return QImage();
    }
    return readBmpBytes(device.readAll(), reason, {});
}

} // namespace PictureFile
