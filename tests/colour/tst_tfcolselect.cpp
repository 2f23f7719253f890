// The colour picker dialog: field, strip, preview and markers for a colour,
// dragging on the field and the strip, the spin edits, and what the caller
// gets back after "Ok" and after cancelling.

#include "colour/tfcolselect.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTest>

namespace {

// The field shows red falling from 255 at the top to 0 at the bottom and green rising from left to
// right, at the current blue. The pixel at (Green, 255 - Red) therefore has the chosen colour.
QRgb fieldColour(int x, int y, int blue)
{
    return qRgb(255 - y, x, blue);
}

// The strip keeps red and green fixed and shows blue falling from 255 in row 0 to 0 in row 255.
QRgb stripColour(int y, int red, int green)
{
    return qRgb(red, green, 255 - y);
}

} // namespace

class TestColSelect : public QObject
{
    Q_OBJECT

    // Checks the three images against the dialog's colour: the field at the
    // current blue with nothing but the circle's outline around
    // (Green, 255 - Red), the strip with only the line at 255 - Blue, and the
    // preview filled with the colour.
    void checkImages(const TFColSelect &d)
    {
        // markerColour gives the pen used for both the circle and the line, so one value is
        // checked for both.
        const QRgb pen = d.markerColour();
        const QPoint centre(d.Green, 255 - d.Red);
        const QRect box(centre - QPoint(4, 4), centre + QPoint(4, 4));
        const QImage &field = d.I1->image();
        int above = 0, below = 0, left = 0, right = 0;
        for (int y = 0; y < 256; ++y) {
            for (int x = 0; x < 256; ++x) {
                const QRgb pixel = field.pixel(x, y);
                const QRgb plain = fieldColour(x, y, d.Blue);
                if (pixel == plain)
                    continue;
                // Any pixel that differs from the plain field must lie in the 9 x 9 box around the
                // centre and be in the pen colour.
                if (!box.contains(x, y) || pixel != pen)
                    QFAIL(qPrintable(QStringLiteral("field pixel (%1, %2) is %3")
                                         .arg(x)
                                         .arg(y)
                                         .arg(pixel & 0xFFFFFF, 6, 16)));
                // Pen pixels more than one pixel from the centre are counted on each side, and the
                // centre must stay plain, so a filled dot or a mark on one side only fails.
                above += y < centre.y() - 1;
                below += y > centre.y() + 1;
                left += x < centre.x() - 1;
                right += x > centre.x() + 1;
            }
        }
        QCOMPARE(field.pixel(centre), fieldColour(centre.x(), centre.y(), d.Blue));
        // The whole outline shows when the circle is clear of the edges.
        if (QRect(4, 4, 248, 248).contains(centre)) {
            QVERIFY(above > 0 && below > 0 && left > 0 && right > 0);
        }

        const QImage &strip = d.I2->image();
        for (int y = 0; y < 256; ++y)
            for (int x = 0; x < 25; ++x)
                QCOMPARE(strip.pixel(x, y),
                         y == 255 - d.Blue ? pen : stripColour(y, d.Red, d.Green));

        const QImage &preview = d.I3->image();
        // The preview is 73 x 73 pixels, all of the chosen colour.
        for (int y = 0; y < 73; ++y)
            for (int x = 0; x < 73; ++x)
                QCOMPARE(preview.pixel(x, y), qRgb(d.Red, d.Green, d.Blue));
    }

private slots:
    void controlsByName_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QRect>("geometry");

        QTest::newRow("I1") << "I1" << QRect(26, 10, 256, 256);
        QTest::newRow("I2") << "I2" << QRect(314, 10, 25, 256);
        QTest::newRow("I3") << "I3" << QRect(376, 8, 73, 73);
        QTest::newRow("Bevel1") << "Bevel1" << QRect(24, 8, 260, 260);
        QTest::newRow("Bevel2") << "Bevel2" << QRect(312, 8, 29, 260);
        QTest::newRow("SER") << "SER" << QRect(400, 112, 49, 21);
        QTest::newRow("SEG") << "SEG" << QRect(400, 136, 49, 21);
        QTest::newRow("SEB") << "SEB" << QRect(400, 160, 49, 21);
        QTest::newRow("BOk") << "BOk" << QRect(376, 208, 75, 25);
        QTest::newRow("BCanc") << "BCanc" << QRect(376, 240, 75, 25);
    }

    void controlsByName()
    {
        QFETCH(QString, name);
        QFETCH(QRect, geometry);
        TFColSelect d;
        d.show();
        QVERIFY(QTest::qWaitForWindowExposed(&d));
        auto *w = d.findChild<QWidget *>(name);
        QVERIFY(w);
        QCOMPARE(w->geometry(), geometry);
        // The dialog size, title and default button are checked in every row, whatever control the
        // row names.
        QCOMPARE(d.size(), QSize(459, 289));
        QCOMPARE(d.windowTitle(), QStringLiteral("Farbwähler"));
        QVERIFY(d.BOk->isDefault());
    }

    void markers_data()
    {
        QTest::addColumn<int>("red");
        QTest::addColumn<int>("green");
        QTest::addColumn<int>("blue");
        QTest::addColumn<QPoint>("circleCentre");
        QTest::addColumn<int>("lineRow");
        QTest::addColumn<QRgb>("pen");

        const QRgb white = qRgb(255, 255, 255);
        const QRgb black = qRgb(0, 0, 0);
        // A sum of red, green and blue up to 382 gives a white pen, and 383 or more a black one.
        // 64 + 128 + 255 = 447 gives black, with the circle at (128, 255 - 64) = (128, 191) and
        // the line in row 255 - 255 = 0.
        QTest::newRow("64/128/255") << 64 << 128 << 255 << QPoint(128, 191) << 0 << black;
        QTest::newRow("sum 382 is white") << 127 << 128 << 127 << QPoint(128, 128) << 128 << white;
        QTest::newRow("sum 383 is black") << 128 << 128 << 127 << QPoint(128, 127) << 128 << black;
        // Black sums to 0 and gets a white pen, with its circle in the bottom-left corner; white
        // sums to 765 and gets a black pen, with its circle in the top-right corner.
        QTest::newRow("black, corner") << 0 << 0 << 0 << QPoint(0, 255) << 255 << white;
        QTest::newRow("white, corner") << 255 << 255 << 255 << QPoint(255, 0) << 0 << black;
    }

    void markers()
    {
        QFETCH(int, red);
        QFETCH(int, green);
        QFETCH(int, blue);
        QFETCH(QPoint, circleCentre);
        QFETCH(int, lineRow);
        QFETCH(QRgb, pen);

        TFColSelect d;
        d.ChosenColor = colourValue(red, green, blue);
        d.show(); // the show event runs FormShow
        QVERIFY(QTest::qWaitForWindowExposed(&d));
        // After the show event the dialog is ready, no drag is under way, and the spin edits hold
        // the three components.
        QVERIFY(d.Ready);
        QVERIFY(!d.Dragging);
        QCOMPARE(d.SER->value(), red);
        QCOMPARE(d.SEG->value(), green);
        QCOMPARE(d.SEB->value(), blue);
        QCOMPARE(QPoint(d.Green, 255 - d.Red), circleCentre);
        QCOMPARE(255 - d.Blue, lineRow);
        QCOMPARE(d.markerColour(), pen);
        QCOMPARE(d.I2->image().pixel(12, lineRow), pen);
        checkImages(d);
    }

    void dragging_data()
    {
        QTest::addColumn<bool>("onStrip");
        QTest::addColumn<QList<QPoint>>("moves");
        QTest::addColumn<ColourValue>("expected");

        const ColourValue start = colourValue(64, 128, 255);
        // A move on the field to (x, y) sets green to x and red to 255 - y and keeps blue. (100,
        // 50) gives red 205 and green 100, and (3, 250) gives red 5 and green 3.
        QTest::newRow("field") << false << QList<QPoint>{{100, 50}} << colourValue(205, 100, 255);
        QTest::newRow("field, twice")
            << false << QList<QPoint>{{100, 50}, {3, 250}} << colourValue(5, 3, 255);
        // Points outside the field are clamped to 0 to 255. y -30 gives red 255, x -30 gives green
        // 0, and (300, 400) gives red 0 and green 255.
        QTest::newRow("above the field")
            << false << QList<QPoint>{{40, -30}} << colourValue(255, 40, 255);
        QTest::newRow("left of the field")
            << false << QList<QPoint>{{-30, 40}} << colourValue(215, 0, 255);
        QTest::newRow("beyond right and bottom")
            << false << QList<QPoint>{{300, 400}} << colourValue(0, 255, 255);
        // A move on the strip sets blue to 255 - y and ignores x: y 55 gives 200, y 250 gives 5, y
        // -5 clamps to 255 and y 300 clamps to 0.
        QTest::newRow("strip") << true << QList<QPoint>{{10, 55}} << colourValue(64, 128, 200);
        QTest::newRow("strip, twice")
            << true << QList<QPoint>{{10, 55}, {-50, 250}} << colourValue(64, 128, 5);
        QTest::newRow("above the strip")
            << true << QList<QPoint>{{30, -5}} << colourValue(64, 128, 255);
        QTest::newRow("below the strip")
            << true << QList<QPoint>{{0, 300}} << colourValue(64, 128, 0);
        QTest::newRow("no move") << false << QList<QPoint>{} << start;
    }

    void dragging()
    {
        QFETCH(bool, onStrip);
        QFETCH(QList<QPoint>, moves);
        QFETCH(ColourValue, expected);

        TFColSelect d;
        d.ChosenColor = colourValue(64, 128, 255);
        // FormShow is called directly, without showing the dialog, to load ChosenColor into Red,
        // Green and Blue.
        d.FormShow();

        // Moves without a pressed button change nothing.
        d.I1MouseMove(QPoint(10, 10));
        d.I2MouseMove(QPoint(5, 10));
        QCOMPARE(colourValue(d.Red, d.Green, d.Blue), d.ChosenColor);

        // Strip drags are also started and ended with I1's down and up handlers, so one pressed
        // state serves both images.
        d.I1MouseDown();
        for (QPoint p : moves) {
            if (onStrip)
                d.I2MouseMove(p);
            else
                d.I1MouseMove(p);
            // The images are checked after each move, so they must be redrawn during the drag and
            // not only at its end.
            checkImages(d);
            if (QTest::currentTestFailed())
                return;
        }
        d.I1MouseUp();
        QVERIFY(!d.Dragging);
        QCOMPARE(colourValue(d.Red, d.Green, d.Blue), expected);
        QCOMPARE(colourValue(d.SER->value(), d.SEG->value(), d.SEB->value()), expected);
        checkImages(d);

        // Ok copies the dragged colour into ChosenColor.
        d.BOkClick();
        QCOMPARE(d.ChosenColor, expected);
    }

    void realMouseDrag()
    {
        TFColSelect d;
        d.ChosenColor = colourValue(1, 2, 3);
        d.show();
        QVERIFY(QTest::qWaitForWindowExposed(&d));

        // The press alone leaves the colour unchanged. The move to (60, 70) then sets green 60 and
        // red 255 - 70 = 185.
        QTest::mousePress(d.I1, Qt::LeftButton, {}, QPoint(20, 30));
        QVERIFY(d.Dragging);
        QCOMPARE(colourValue(d.Red, d.Green, d.Blue), colourValue(1, 2, 3));
        QTest::mouseMove(d.I1, QPoint(60, 70));
        QTest::mouseRelease(d.I1, Qt::LeftButton, {}, QPoint(60, 70));
        QVERIFY(!d.Dragging);
        QCOMPARE(colourValue(d.Red, d.Green, d.Blue), colourValue(185, 60, 3));

        QTest::mousePress(d.I2, Qt::LeftButton, {}, QPoint(5, 5));
        // The move to row 15 sets blue to 255 - 15 = 240, while red and green keep the field's
        // values.
        QTest::mouseMove(d.I2, QPoint(5, 15));
        QTest::mouseRelease(d.I2, Qt::LeftButton, {}, QPoint(5, 15));
        QCOMPARE(colourValue(d.Red, d.Green, d.Blue), colourValue(185, 60, 240));
        checkImages(d);

        QTest::mouseClick(d.BOk, Qt::LeftButton);
        QVERIFY(!d.isVisible());
        QCOMPARE(d.ChosenColor, colourValue(185, 60, 240));
    }

    void spinEdits()
    {
        TFColSelect d;
        d.ChosenColor = colourValue(10, 20, 30);
        d.show();
        QVERIFY(QTest::qWaitForWindowExposed(&d));

        // Each spin edit change updates its component and redraws all three images.
        d.SER->setValue(200);
        QCOMPARE(d.Red, 200);
        checkImages(d);
        d.SEG->setValue(7);
        d.SEB->setValue(99);
        QCOMPARE(colourValue(d.Red, d.Green, d.Blue), colourValue(200, 7, 99));
        checkImages(d);

        // An empty spin edit is ignored until it holds a number again.
        auto *redText = d.SER->findChild<QLineEdit *>();
        QVERIFY(redText);
        // With the red text empty, the change handler of another spin edit leaves Red at 200;
        // typing "77" then sets Red.
        redText->clear();
        d.SEGChange();
        QCOMPARE(d.Red, 200);
        QTest::keyClicks(redText, "77");
        QCOMPARE(d.Red, 77);
        checkImages(d);

        // While a button is held on the images, the spin edits redraw nothing.
        d.I1MouseDown();
        // While the press is held, the blue spin change is not copied into Blue, which stays 99.
        d.SEB->setValue(1);
        QCOMPARE(d.Blue, 99);
        d.I1MouseUp();
        checkImages(d);
    }

    void result_data()
    {
        QTest::addColumn<ColourValue>("colour");
        QTest::addColumn<bool>("edit");
        QTest::addColumn<QString>("close"); // "ok", "cancel", "escape"
        QTest::addColumn<bool>("changed");

        // A colour with any value in the top byte would not survive the split into three
        // components, so the unchanged rows use colours without one.
        QTest::newRow("ok unchanged") << colourValue(64, 128, 255) << false << "ok" << false;
        QTest::newRow("ok unchanged, odd colour")
            << ColourValue(0x00010203) << false << "ok" << false;
        QTest::newRow("ok unchanged, black") << ColourValue(0) << false << "ok" << false;
        // Only Ok after edits returns a new colour. Cancel, Escape and the close box all return
        // the colour the dialog was given.
        QTest::newRow("ok after edits") << ColourValue(0x00010203) << true << "ok" << true;
        QTest::newRow("cancel after edits") << ColourValue(0x00A0B0C0) << true << "cancel" << false;
        QTest::newRow("escape after edits") << ColourValue(0x00A0B0C0) << true << "escape" << false;
        QTest::newRow("close box after edits")
            << ColourValue(0x00A0B0C0) << true << "close" << false;
    }

    void result()
    {
        QFETCH(ColourValue, colour);
        QFETCH(bool, edit);
        QFETCH(QString, close);
        QFETCH(bool, changed);

        TFColSelect d;
        // The same dialog is shown twice, so the second showing proves that a cancel or an Ok from
        // the first leaves no trace.
        for (int showing = 0; showing < 2; ++showing) {
            // Each showing starts from ChosenColor, whatever the last one did.
            d.ChosenColor = colour;
            d.show();
            QVERIFY(QTest::qWaitForWindowExposed(&d));
            QCOMPARE(colourValue(d.Red, d.Green, d.Blue), colour);
            QCOMPARE(colourValue(d.SER->value(), d.SEG->value(), d.SEB->value()), colour);

            // A press without a move is no edit.
            QTest::mouseClick(d.I1, Qt::LeftButton, {}, QPoint(10, 10));
            QTest::mouseClick(d.I2, Qt::LeftButton, {}, QPoint(10, 10));
            if (edit) {
                d.I1MouseDown();
                d.I1MouseMove(QPoint(33, 44));
                d.I1MouseUp();
                // The field move to (33, 44) gives green 33 and red 255 - 44 = 211, and the blue
                // spin then sets 77, making the colourValue(211, 33, 77) expected after Ok.
                d.SEB->setValue(77);
            }

            if (close == QLatin1String("ok"))
                QTest::mouseClick(d.BOk, Qt::LeftButton);
            else if (close == QLatin1String("cancel"))
                QTest::mouseClick(d.BCanc, Qt::LeftButton);
            else if (close == QLatin1String("escape"))
                QTest::keyClick(&d, Qt::Key_Escape);
            else
                d.close();
            QVERIFY(!d.isVisible());
            QCOMPARE(d.ChosenColor, changed ? colourValue(211, 33, 77) : colour);
        }
    }
};

// QTEST_MAIN creates a full application object, needed to show the dialog and send it real mouse
// and key events.
QTEST_MAIN(TestColSelect)
#include "tst_tfcolselect.moc"
