/*
 * Builds the new-file dialog from fixed pixel geometry, with a small file box that has its own
 * browse button. The constructor places every widget, shrinks the font until the longest texts
 * fit, and wires the type buttons to RBSingleClick, the palette choice to RGPalClick, and the two
 * buttons to OkClick and cancel. Each non-spontaneous show runs FormShow, which clears both type
 * buttons, so Ok stays disabled until one is picked, and points the browse dialog at the folder of
 * PaletteFileName. OkClick checks that a chosen palette file exists before it fills the public
 * result fields and accepts.
 */
#include "app/tfnew.h"

#include "app/messages.h"
#include "colour/palettefiles.h"
#include "sti/stiheader.h"

#include <QButtonGroup>
#include <QDir>
#include <QFileInfo>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QShowEvent>
#include <QSpinBox>
#include <QToolButton>
#include <initializer_list>

namespace {

// Each side of a new picture starts at 100 and may range from 1 to 4096.
constexpr int DefaultNewPictureSide = 100;
constexpr int MaxNewPictureSide = 4096;

// The folder part of a path, separator included ("" when there is none).
QString directoryPart(const QString &path)
{
    const QString normalized = QDir::fromNativeSeparators(path);
    // Without a slash, lastIndexOf gives -1, so left(0) yields an empty string. "C:\pal\a.pal"
    // first becomes "C:/pal/a.pal" and gives "C:/pal/".
    return normalized.left(normalized.lastIndexOf(QLatin1Char('/')) + 1);
}

// Radio buttons of one parent always keep one checked; lifting the rule for a
// moment is the way to clear the one that is.
void uncheck(QRadioButton *button)
{
    button->setAutoExclusive(false);
    button->setChecked(false);
    button->setAutoExclusive(true);
}

void setCaptionColour(QWidget *widget, const QColor &colour)
{
    QPalette pal = widget->palette();
    // WindowText colours the group box title and Text colours text inside it; all three groups are
    // set, so the colour holds whether the dialog is active, inactive or disabled.
    for (auto group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled}) {
        pal.setColor(group, QPalette::WindowText, colour);
        pal.setColor(group, QPalette::Text, colour);
    }
    widget->setPalette(pal);
}

} // namespace

FileNameEdit::FileNameEdit(ModalSeam &seam, QWidget *parent) : QWidget(parent), m_seam(seam)
{
    Edit = new QLineEdit(this);
    Edit->setObjectName(QStringLiteral("OpenPalEdit"));
    BrowseButton = new QToolButton(this);
    BrowseButton->setObjectName(QStringLiteral("OpenPalBrowse"));
    BrowseButton->setText(QStringLiteral("..."));
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(2);
    layout->addWidget(Edit);
    layout->addWidget(BrowseButton);
    connect(BrowseButton, &QToolButton::clicked, this, [this] { browse(); });
}

QString FileNameEdit::fileName() const
{
    return Edit->text();
}

void FileNameEdit::setFileName(const QString &name)
{
    Edit->setText(name);
}

void FileNameEdit::browse()
{
    // The owner fills request before browsing; an empty result, as from cancelling, keeps the
    // current text.
    const QString chosen = m_seam.openFileName(window(), request);
    if (!chosen.isEmpty())
        setFileName(chosen);
}

TFNew::TFNew(ModalSeam &seam, QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::CustomizeWindowHint |
                          Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                          Qt::WindowCloseButtonHint),
      m_seam(seam)
{
    setObjectName(QStringLiteral("FNew"));
    setWindowTitle(tr("Neue STI-Datei erstellen"));
    // Every geometry below is in fixed pixels within this size, which fitFontToLayout measures
    // against.
    setFixedSize(363, 201);

    Label1 = new QLabel(tr("Welcher Typ von STI-Datei soll erstellt werden?"), this);
    Label1->setObjectName(QStringLiteral("Label1"));
    Label1->setGeometry(8, 8, 347, 16);

    RBSingle = new QRadioButton(tr("Singlepage: Ein Bild mit hoher Farbzahl."), this);
    RBSingle->setObjectName(QStringLiteral("RBSingle"));
    RBSingle->setGeometry(16, 28, 339, 18);
    RBCol = new QRadioButton(
        tr("Collection: Beliebig viele Bilder mit einer Palette mit 256 Farben."), this);
    RBCol->setObjectName(QStringLiteral("RBCol"));
    RBCol->setGeometry(16, 48, 339, 18);

    RGPal = new QGroupBox(tr("Von wo soll die Palette bezogen werden?"), this);
    RGPal->setObjectName(QStringLiteral("RGPal"));
    RGPal->setGeometry(32, 70, 323, 68);
    RGPalItem0 = new QRadioButton(tr("Die Standartpalette verwenden."), RGPal);
    RGPalItem0->setObjectName(QStringLiteral("RGPalItem0"));
    RGPalItem0->setGeometry(8, 20, 307, 18);
    RGPalItem1 = new QRadioButton(tr("Diese Palette laden:"), RGPal);
    RGPalItem1->setObjectName(QStringLiteral("RGPalItem1"));
    RGPalItem1->setGeometry(8, 42, 130, 18);
    // The ids 0 and 1 are what RGPalItemIndex returns and setRGPalItemIndex takes.
    m_palGroup = new QButtonGroup(this);
    m_palGroup->addButton(RGPalItem0, 0);
    m_palGroup->addButton(RGPalItem1, 1);
    RGPalItem0->setChecked(true);

    // The file box sits beside the second item but belongs to the dialog, so
    // that its own enabled state is not tied to the group's.
    OpenPal = new FileNameEdit(seam, this);
    OpenPal->setObjectName(QStringLiteral("OpenPal"));
    // The group's offset plus the item's places the box beside the second item.
    OpenPal->setGeometry(32 + 140, 70 + 40, 175, 22);

    // The size of a collection's first picture; the collection's pictures
    // may each have another, set by import.
    LSize = new QLabel(tr("Größe des ersten Bildes:"), this);
    LSize->setObjectName(QStringLiteral("LSize"));
    LSize->setGeometry(40, 147, 150, 16);
    const auto makeSide = [this](const char *name, int left) {
        auto *side = new QSpinBox(this);
        side->setObjectName(QLatin1String(name));
        side->setRange(1, MaxNewPictureSide);
        side->setValue(DefaultNewPictureSide);
        side->setGeometry(left, 144, 60, 22);
        return side;
    };
    SEWidth = makeSide("SEWidth", 196);
    LSizeBy = new QLabel(QStringLiteral("x"), this);
    LSizeBy->setObjectName(QStringLiteral("LSizeBy"));
    LSizeBy->setAlignment(Qt::AlignCenter);
    LSizeBy->setGeometry(256, 147, 16, 16);
    SEHeight = makeSide("SEHeight", 272);
    // The size label's mnemonic moves focus to the width field.
    LSize->setBuddy(SEWidth);

    Ok = new QPushButton(tr("Neue Datei erstellen"), this);
    Ok->setObjectName(QStringLiteral("Ok"));
    Ok->setFlat(true);
    // With auto-default off, neither button becomes the default button, so Return does not press
    // either one through that mechanism.
    Ok->setAutoDefault(false);
    Ok->setGeometry(100, 170, 150, 25);
    LMDSpeedButton2 = new QPushButton(tr("Abbrechen"), this);
    LMDSpeedButton2->setObjectName(QStringLiteral("LMDSpeedButton2"));
    LMDSpeedButton2->setFlat(true);
    LMDSpeedButton2->setAutoDefault(false);
    LMDSpeedButton2->setGeometry(258, 170, 97, 25);

    // This must run after every text and geometry is set, because it compares each widget's size
    // hint with its fixed width.
    fitFontToLayout();

    connect(RBSingle, &QRadioButton::toggled, this, [this] { RBSingleClick(); });
    connect(RBCol, &QRadioButton::toggled, this, [this] { RBSingleClick(); });
    connect(m_palGroup, &QButtonGroup::idClicked, this, [this] { RGPalClick(); });
    connect(Ok, &QPushButton::clicked, this, &TFNew::OkClick);
    connect(LMDSpeedButton2, &QPushButton::clicked, this, &TFNew::LMDSpeedButton2Click);

    // This sets the enabled states once for the initial checks.
    RBSingleClick();
}

// The fixed layout is measured for a small dialog font; a wider system font
// would cut off the longest texts, so the dialog's font shrinks until they fit.
void TFNew::fitFontToLayout()
{
    const auto fits = [this] {
        // A widget fits when its preferred width is not greater than its fixed width.
        for (const QWidget *w : std::initializer_list<const QWidget *>{
                 Label1, RBSingle, RBCol, RGPalItem0, RGPalItem1, LSize, Ok, LMDSpeedButton2})
            if (w->sizeHint().width() > w->width())
                return false;
        return true;
    };
    QFont smaller = font();
    // There are at most ten steps of 6 percent, stopping once below 6 points: from 9 points the
    // size goes 8.46, 7.95, 7.47, 7.02, 6.60, 6.21, 5.83, and the loop stops there. A font sized
    // in pixels reports -1, so the loop leaves it untouched.
    for (int step = 0; step < 10 && !fits() && smaller.pointSizeF() > 6.0; ++step) {
        smaller.setPointSizeF(smaller.pointSizeF() * 0.94);
        setFont(smaller);
    }
}

int TFNew::RGPalItemIndex() const
{
    // checkedId returns -1 while neither item is checked.
    return m_palGroup->checkedId();
}

void TFNew::setRGPalItemIndex(int index)
{
    // An index with no button is ignored.
    if (QAbstractButton *button = m_palGroup->button(index))
        button->setChecked(true);
}

void TFNew::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // Spontaneous shows come from the window system, so the reset runs only when the program
    // itself shows the dialog.
    if (!event->spontaneous())
        FormShow();
}

void TFNew::FormShow()
{
    // Both type buttons are cleared at each showing, so the user picks a type anew and Ok starts
    // disabled.
    uncheck(RBSingle);
    uncheck(RBCol);
    RBSingleClick();
    Accepted = false;
    OpenPal->request.title = Message(MsgOpenVerb);
    OpenPal->request.filter = Message(MsgPaletteFilter);
    // The browse dialog opens in the folder of the last palette file.
    OpenPal->request.directory = directoryPart(PaletteFileName);
    OpenPal->request.mustExist = true;
}

void TFNew::RBSingleClick()
{
    const bool collection = RBCol->isChecked();
    RGPal->setEnabled(collection);
    setCaptionColour(RGPal, collection ? QColor(0, 0, 0) : QColor(0x80, 0x80, 0x80));
    // The file box takes input only for a collection that loads a file.
    OpenPal->setEnabled(collection && RGPalItemIndex() == 1);
    for (QWidget *size : std::initializer_list<QWidget *>{LSize, SEWidth, LSizeBy, SEHeight})
        size->setEnabled(collection);
    Ok->setEnabled(RBSingle->isChecked() || collection);
}

void TFNew::RGPalClick()
{
    // RGPal is disabled unless a collection is chosen, so its items can only be clicked then, and
    // the type is not checked again here.
    OpenPal->setEnabled(RGPalItemIndex() == 1);
}

void TFNew::OkClick()
{
    // This guards against a call while neither type is chosen.
    if (!RBSingle->isChecked() && !RBCol->isChecked())
        return;
    const bool loadFile = RGPalItemIndex() == 1;
    // The file must exist only for a collection that loads one; a single page ignores the palette
    // choice.
    if (RBCol->isChecked() && loadFile && !QFileInfo(OpenPal->fileName()).isFile()) {
        m_seam.message(this, Message(MsgErrorCaption), Message(MsgFileNotFound),
                       openErrorDetails(OpenPal->fileName()));
        return;
    }
    Accepted = true;
    NewFileType = RBSingle->isChecked() ? SinglePage : MultiPage;
    // Without a loaded file the standard palette path is stored, so after acceptance
    // PaletteFileName names a palette either way.
    PaletteFileName = loadFile ? OpenPal->fileName() : standardPalettePath();
    // The spin values are stored whatever the chosen type.
    NewPictureSize = QSize(SEWidth->value(), SEHeight->value());
    accept();
}

void TFNew::LMDSpeedButton2Click()
{
    reject();
}
