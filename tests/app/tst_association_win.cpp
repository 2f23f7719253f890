// The Windows registration of STI files: the per-user class keys that
// registering writes and unregistering takes away, and how the state is read.
// Whatever the user had under those keys is put back after each test.

#include "desktop/association.h"

#include <QSettings>
#include <QtTest>

namespace {

const QString ClassesRoot = QStringLiteral("HKEY_CURRENT_USER\\Software\\Classes");

// Every value below the two keys the registration touches.
QMap<QString, QVariant> savedKeys()
{
    QSettings classes(ClassesRoot, QSettings::NativeFormat);
    QMap<QString, QVariant> values;
    for (const QString &group : {QStringLiteral(".sti"), QStringLiteral("Varnelo")}) {
        classes.beginGroup(group);
        for (const QString &key : classes.allKeys())
            values.insert(group + QLatin1Char('/') + key, classes.value(key));
        classes.endGroup();
    }
    return values;
}

void restoreKeys(const QMap<QString, QVariant> &values)
{
    QSettings classes(ClassesRoot, QSettings::NativeFormat);
    classes.remove(QStringLiteral(".sti"));
    classes.remove(QStringLiteral("Varnelo"));
    for (auto it = values.cbegin(); it != values.cend(); ++it)
        classes.setValue(it.key(), it.value());
}

QString value(const QString &key)
{
    return QSettings(ClassesRoot, QSettings::NativeFormat).value(key).toString();
}

} // namespace

class TestAssociation : public QObject
{
    Q_OBJECT

private:
    QMap<QString, QVariant> m_saved;
    FileAssociation association{QStringLiteral("JA2 STI-Bilddatei"), QStringLiteral("Ö&ffnen")};
    // A program folder with a blank in it, as under "Program Files".
    const QString programPath = QStringLiteral("C:/Program Files/Varnelo/varnelo.exe");

private slots:
    void init()
    {
        m_saved = savedKeys();
        QSettings classes(ClassesRoot, QSettings::NativeFormat);
        classes.remove(QStringLiteral(".sti"));
        classes.remove(QStringLiteral("Varnelo"));
    }

    void cleanup() { restoreKeys(m_saved); }

    void registerWritesTypeVerbCommandAndIcon()
    {
        QVERIFY(!association.isRegistered());
        const FileAssociation::Result result = association.registerProgram(programPath);
        QVERIFY2(result.ok, qPrintable(result.error));
        QVERIFY(association.isRegistered());

        QCOMPARE(value(".sti/Default"), QStringLiteral("Varnelo"));
        QCOMPARE(value("Varnelo/Default"), QStringLiteral("JA2 STI-Bilddatei"));
        QCOMPARE(value("Varnelo/shell/open/Default"), QStringLiteral("Ö&ffnen"));
        QCOMPARE(value("Varnelo/shell/open/command/Default"),
                 QStringLiteral("\"C:\\Program Files\\Varnelo\\varnelo.exe\" %1"));
        // The document icon is the executable's second icon resource.
        QCOMPARE(value("Varnelo/DefaultIcon/Default"),
                 QStringLiteral("C:\\Program Files\\Varnelo\\varnelo.exe,1"));
    }

    void unregisterRemovesBothKeys()
    {
        QVERIFY(association.registerProgram(programPath).ok);
        const FileAssociation::Result result = association.unregister();
        QVERIFY2(result.ok, qPrintable(result.error));
        QVERIFY(!association.isRegistered());
        QVERIFY(value(".sti/Default").isEmpty());
        QVERIFY(value("Varnelo/shell/open/command/Default").isEmpty());
    }

    void anotherProgramsTypeIsNotOurs()
    {
        QSettings(ClassesRoot, QSettings::NativeFormat)
            .setValue(QStringLiteral(".sti/Default"), QStringLiteral("OtherEditor"));
        QVERIFY(!association.isRegistered());
        QVERIFY(association.registerProgram(programPath).ok);
        QVERIFY(association.isRegistered());
    }
};

QTEST_GUILESS_MAIN(TestAssociation)
#include "tst_association_win.moc"
