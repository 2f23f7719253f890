/*
 * Checks the fields of one QJsonObject one key at a time: each typed getter looks the key up,
 * tests its type, range or form, and returns the value or a neutral default. All getters share the
 * caller's error string by reference. The first problem is written there, prefixed with the
 * reader's location, and from then on every getter returns its default at once. A caller can
 * therefore read many fields in a row and test failed() once at the end.
 */
#pragma once
// Reads the fields of one JSON object that a person may have edited, checking
// each and remembering the first problem with the field's name.

#include <QJsonObject>
#include <QJsonValue>
#include <QString>
#include <algorithm>
#include <array>
#include <cctype>
#include <cmath>
#include <limits>
#include <optional>

namespace Cli {

class JsonReader
{
public:
    // error is held by reference and must outlive the reader; if it is already non-empty, the
    // reader starts out failed.
    JsonReader(const QJsonObject &object, QString where, QString &error)
        : m_object(object), m_where(std::move(where)), m_error(error)
    {
    }

    bool failed() const { return !m_error.isEmpty(); }
    QJsonValue value(const char *key) const { return m_object.value(QLatin1String(key)); }

    // fallback applies only when the key is absent; a present value of the wrong kind still fails.
    // With min 0 and max 255: 3.5 fails as not whole, 300 fails the range, and "7" fails as not a
    // number.
    qint64 integer(const char *key, qint64 min, qint64 max, std::optional<qint64> fallback = {})
    {
        if (failed())
            return 0;
        const QJsonValue v = m_object.value(QLatin1String(key));
        if (v.isUndefined() && fallback)
            return *fallback;
        // The range comes first: converting a number beyond 64 bits (or NaN)
        // to an integer is undefined.
        const double d = v.toDouble(std::numeric_limits<double>::quiet_NaN());
        // A missing or non-number value becomes NaN, and every comparison with NaN is false. So
        // the range test rejects it, and a value such as 1e20 is rejected before the cast below.
        if (!v.isDouble() || !(d >= double(min) && d <= double(max)) || d != std::trunc(d)) {
            fail(QStringLiteral("\"%1\" must be a whole number from %2 to %3")
                     .arg(QLatin1String(key))
                     .arg(min)
                     .arg(max));
            return 0;
        }
        return qint64(d);
    }

    bool boolean(const char *key, bool fallback)
    {
        if (failed())
            return false;
        const QJsonValue v = m_object.value(QLatin1String(key));
        if (v.isUndefined())
            return fallback;
        // A wrong type records the error but still returns toBool(), which gives false for
        // anything not a bool.
        if (!v.isBool())
            fail(QStringLiteral("\"%1\" must be true or false").arg(QLatin1String(key)));
        return v.toBool();
    }

    QString string(const char *key, bool required)
    {
        if (failed())
            return {};
        const QJsonValue v = m_object.value(QLatin1String(key));
        if (v.isUndefined() && !required)
            return {};
        // A present but empty string is rejected. An absent required key is undefined, so it fails
        // here too.
        if (!v.isString() || v.toString().isEmpty()) {
            fail(QStringLiteral("\"%1\" must be a file name").arg(QLatin1String(key)));
            return {};
        }
        return v.toString();
    }

    // A hex string of exactly N bytes; absent is allowed when !required.
    template <std::size_t N>
    bool bytes(const char *key, std::array<std::uint8_t, N> &out, bool required)
    {
        if (failed())
            return false;
        const QJsonValue v = m_object.value(QLatin1String(key));
        if (v.isUndefined() && !required)
            return false;
        // Decoding happens before validation, but the decoded bytes are used only after the checks
        // below pass.
        const QByteArray text = v.toString().toLatin1();
        const QByteArray decoded = QByteArray::fromHex(text);
        // The digit count is checked on the text, so N = 4 needs exactly 8 digits. isHex rejects
        // spaces and other characters that fromHex would silently skip. Because every character is
        // a hex digit, decoded then holds exactly N bytes, which the copy relies on.
        if (!v.isString() || !isHex(text) || text.size() != qsizetype(2 * N)) {
            failHex(key, qsizetype(N));
            return false;
        }
        std::copy(decoded.begin(), decoded.end(), out.begin());
        return true;
    }

    // Text that may be empty; absent is an error.
    QString text(const char *key)
    {
        if (failed())
            return {};
        const QJsonValue v = m_object.value(QLatin1String(key));
        // An absent key is undefined rather than a string, so it fails; an empty string is
        // accepted.
        if (!v.isString())
            fail(QStringLiteral("\"%1\" must be a text").arg(QLatin1String(key)));
        return v.toString();
    }

    // A hex string of exactly size bytes; absent gives an empty array.
    QByteArray hex(const char *key, qsizetype size)
    {
        if (failed())
            return {};
        const QJsonValue v = m_object.value(QLatin1String(key));
        // An absent key and a failure both return an empty array, so callers tell them apart with
        // failed().
        if (v.isUndefined())
            return {};
        const QByteArray text = v.toString().toLatin1();
        if (!v.isString() || !isHex(text) || text.size() != 2 * size) {
            failHex(key, size);
            return {};
        }
        return QByteArray::fromHex(text);
    }

    void fail(const QString &what)
    {
        // Only the first message is kept, so later errors never hide the one that stopped reading.
        if (!failed())
            m_error = m_where.isEmpty() ? what : m_where + QStringLiteral(": ") + what;
    }

private:
    static bool isHex(const QByteArray &text)
    {
        // The uchar cast keeps std::isxdigit defined for bytes above 127. Empty text passes here
        // and is left to the size check.
        return std::all_of(text.begin(), text.end(),
                           [](char c) { return std::isxdigit(uchar(c)); });
    }
    void failHex(const char *key, qsizetype size)
    {
        fail(QStringLiteral("\"%1\" must be %2 bytes written as %3 hexadecimal digits")
                 .arg(QLatin1String(key))
                 .arg(size)
                 .arg(2 * size));
    }

    QJsonObject m_object;
    QString m_where;
    QString &m_error;
};

} // namespace Cli
