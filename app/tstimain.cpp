/*
 * Builds and runs the main window of an editor for STI picture files. The constructor creates
 * actions, tool bars, the canvas, the picture strip and the dialogs, then wires their signals to
 * the window's handler methods. One INI settings object is read at start-up for the working
 * directory, undo depth, recent files and window placement, and written back on close. The
 * start-up file opens only after the first show, through a queued call. An application-wide event
 * filter sends key presses to text typing, Ctrl+wheel to zooming, and right clicks on the playback
 * and text buttons to their handlers.
 */
#include "app/tstimain.h"

#include "app/canvassize.h"
#include "app/messages.h"
#include "app/modalseam.h"
#include "app/paths.h"
#include "app/picturestrip.h"
#include "app/spinedit.h"
#include "app/tfnew.h"
#include "app/windowshortcut.h"
#include "canvas/canvasview.h"
#include "canvas/tooltable.h"
#include "canvas/viewimage.h"
#include "colour/colourswatches.h"
#include "colour/palettebar.h"
#include "colour/tfcolselect.h"
#include "desktop/tfabout.h"
#include "resources/resources.h"
#include "slf/entryreference.h"

#include <QAction>
#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QCloseEvent>
#include <QFile>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLayout>
#include <QMenu>
#include <QMouseEvent>
#include <QScreen>
#include <QScrollArea>
#include <QSettings>
#include <QSlider>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <QWheelEvent>
#include <algorithm>

namespace {

// Keys in the INI settings file. The placement key holds the bytes from saveGeometry, which
// restorePlacement reads back.
const QString KeyWorkingDir = QStringLiteral("Common/WorkingDir");
const QString KeyUndoDepth = QStringLiteral("Common/UndoDepth");
const QString KeyPlacement = QStringLiteral("STIMain");

// Creates a tool bar label with a 4-pixel left margin, so the caption keeps clear of the widget
// before it. The caller must still add it to a bar. An empty hint gives no tool tip.
QLabel *makeLabel(QWidget *parent, const char *name, const QString &caption,
                  const QString &hint = QString(), bool bold = false)
{
    auto *label = new QLabel(caption, parent);
    label->setObjectName(QLatin1String(name));
    label->setContentsMargins(4, 0, 1, 0);
    label->setToolTip(hint);
    if (bold) {
        QFont font = label->font();
        font.setBold(true);
        label->setFont(font);
    }
    return label;
}

// Creates a SpinEdit with a range and a fixed pixel width. Like makeLabel, it adds nothing to a
// bar, so the caller places it.
SpinEdit *makeSpinEdit(QWidget *parent, const char *name, const QString &hint, int minimum,
                       int maximum, int width)
{
    auto *edit = new SpinEdit(parent);
    edit->setObjectName(QLatin1String(name));
    edit->setToolTip(hint);
    edit->setRange(minimum, maximum);
    edit->setFixedWidth(width);
    return edit;
}

} // namespace

// m_platformSeam is created here so that setModalSeam can fall back to it whenever the seam passed
// in is null.
TSTIMain::TSTIMain(const QString &startupPath, ModalSeam *seam, QWidget *parent)
    : QMainWindow(parent), m_platformSeam(std::make_unique<PlatformModalSeam>()),
      m_ini(std::make_unique<QSettings>(SettingsFilePath(), QSettings::IniFormat))
{
    setObjectName(QStringLiteral("STIMain"));
    setWindowTitle(QStringLiteral("Varnelo"));
    // Right clicks belong to the buttons (playback, text options); the window
    // offers no menu of its own for them.
    setContextMenuPolicy(Qt::NoContextMenu);
    // A null seam selects the window's own platform seam.
    setModalSeam(seam);
    StartupPath = startupPath;

    // The build steps depend on one another in this order. buildCanvas connects
    // Editor::sprayStarted to TSpray, which buildActions creates. connectControls, further down,
    // names controls from every build step.
    buildActions();
    buildTopBars();
    buildLanguageMenu();
    buildLeftBars();
    buildCanvas();
    buildStripMenu();
    buildPictureClipboard();
    buildPreviewMenu();
    buildViewBar();
    buildNavigationKeys();
    buildSelectionKeys();
    buildZoomKeys();
    setAcceptDrops(true);
    buildStatusBar();
    // The dialogs are created once, as children of the window. FNew receives m_seam, so its boxes
    // go through the same modal seam as the window's.
    FColSelect = new TFColSelect(this);
    FNew = new TFNew(m_seam, this);
    FAbout = new TFAbout(this, Message(15), Message(16));
    FCanvasSize = new TFCanvasSize(this);
    connectControls();
    buildKeys();
    // The keyboard starts at the canvas, not at the first field of the tool
    // bars (the offset box), which would take the tool letters as text.
    GiveKeysToPicture();
    // The window sees key presses before its controls (the text tool types
    // wherever the focus is).
    qApp->installEventFilter(this);

    ShowAssociationState();
    // The working directory is seeded into Edit.State.FileName. FormCloseQuery later saves that
    // name's directory part under the same key.
    Edit.State.FileName = m_ini->value(KeyWorkingDir, DefaultWorkingDir()).toString();
    // toInt's flag tells a missing or non-numeric entry apart from a stored value. Only the first
    // falls back to UndoHistory::DefaultDepth, so a stored 0 is passed on as 0.
    bool depthGiven = false;
    const int depth = m_ini->value(KeyUndoDepth).toInt(&depthGiven);
    Edit.History.setDepth(depthGiven ? depth : UndoHistory::DefaultDepth);
    LMDMRUList1.load(*m_ini);
    rebuildRecentMenu();
    restorePlacement();

    // FormCreate runs last, once the settings and widgets exist. It loads the cursors and paints
    // the window and palette for the current state.
    FormCreate();
}

TSTIMain::~TSTIMain() = default;

// Called at start-up and after editingDone of each field, so that tool letters typed next reach
// the canvas rather than a spin box.
void TSTIMain::GiveKeysToPicture()
{
    P1->setFocus(Qt::OtherFocusReason);
}

void TSTIMain::setModalSeam(ModalSeam *seam)
{
    // m_seam always gets a target: the given seam, or the platform seam for null.
    m_seam.setTarget(seam ? seam : m_platformSeam.get());
}

// Returns the cursor loaded for a slot. An out-of-range slot gives the arrow: for example slot -1,
// or a slot equal to m_cursors.size().
QCursor TSTIMain::ToolCursor(int slot) const
{
    if (slot < 0 || slot >= int(m_cursors.size()))
        return QCursor(Qt::ArrowCursor);
    return m_cursors[std::size_t(slot)];
}

// --- construction -------------------------------------------------------------

QToolButton *TSTIMain::makeButton(QToolBar *bar, const char *name, const QString &hint,
                                  bool checkable)
{
    // With a null bar the button is created without a parent and added nowhere. The caller must
    // reparent it, as the palette row does.
    auto *button = new QToolButton(bar);
    const QString objectName = QLatin1String(name);
    button->setObjectName(objectName);
    button->setToolTip(hint);
    button->setAutoRaise(true);
    button->setCheckable(checkable);
    // Tool bar buttons are for the mouse: with the keyboard focus, Space
    // would press whichever one was clicked or came first.
    button->setFocusPolicy(Qt::NoFocus);
    button->setIconSize(QSize(16, 16));
    // Only horizontal bars fix buttons at 22x22. Buttons in vertical bars keep their natural size.
    if (bar && bar->orientation() == Qt::Horizontal)
        button->setFixedSize(22, 22); // compact, so that three bars fit in one row
    // The icon is looked up by object name. Without one, the caption is the name minus its first
    // two characters, so "TBSave" shows "Save".
    const QIcon icon = varneloIcon(objectName);
    if (icon.isNull())
        button->setText(objectName.mid(2)); // until the image arrives
    else
        button->setIcon(icon);
    if (bar)
        bar->addWidget(button);
    return button;
}

void TSTIMain::buildActions()
{
    // Each action is a window-wide shortcut made by addWindowShortcut. ARedo takes two sequences,
    // Ctrl+Y and Ctrl+Shift+Z.
    const auto makeAction = [this](const char *name, const QKeySequence &keys) {
        return addWindowShortcut(this, name, {keys});
    };
    ACopy = makeAction("ACopy", QKeySequence(Qt::CTRL | Qt::Key_C));
    APaste = makeAction("APaste", QKeySequence(Qt::CTRL | Qt::Key_V));
    AOpen = makeAction("AOpen", QKeySequence(Qt::CTRL | Qt::Key_O));
    ASave = makeAction("ASave", QKeySequence(Qt::CTRL | Qt::Key_S));
    AUndo = makeAction("AUndo", QKeySequence(Qt::CTRL | Qt::Key_Z));
    ARedo = addWindowShortcut(
        this, "ARedo",
        {QKeySequence(Qt::CTRL | Qt::Key_Y), QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Z)});

    // TAni is tied to TAniTimer in connectControls. TSpray starts on Editor::sprayStarted (see
    // buildCanvas), ticks TSprayTimer, and is stopped in FormClose.
    TAni = new QTimer(this);
    TAni->setObjectName(QStringLiteral("TAni"));
    TSpray = new QTimer(this);
    TSpray->setObjectName(QStringLiteral("TSpray"));
    // One spray step every 15 ms, about 64 a second: each step sets dots on
    // about 7 % of the disc, so a disc fills within a second of holding
    // still. A 1 ms timer, which the platform here really delivers, would
    // fill it at once and stamp solid discs along every stroke.
    TSpray->setInterval(15);
}

// Top bars dock only in the top area. They can be moved within it but never float.
QToolBar *TSTIMain::makeTopBar(const char *name)
{
    auto *bar = new QToolBar(this);
    bar->setObjectName(QLatin1String(name));
    bar->setWindowTitle(QLatin1String(name));
    bar->setAllowedAreas(Qt::TopToolBarArea);
    bar->setFloatable(false);
    bar->setMovable(true);
    bar->setIconSize(QSize(16, 16));
    // Three bars share the first row of a 768-pixel window: compact
    // spacing, and the small type of a tool bar for its labels and fields.
    bar->layout()->setSpacing(0);
    QFont compact = bar->font();
    // The bar's font is scaled to 85 %, so a 9-point font becomes 7.65 points. Widgets added to
    // the bar inherit it.
    compact.setPointSizeF(compact.pointSizeF() * 0.85);
    bar->setFont(compact);
    addToolBar(Qt::TopToolBarArea, bar);
    return bar;
}

void TSTIMain::buildTopBars()
{
    const auto makeBar = [this](const char *name) { return makeTopBar(name); };

    TB1 = makeBar("TB1");
    // TBNewSti gets an empty tool tip; its text is set only as the accessible description.
    TBNewSti = makeButton(TB1, "TBNewSti", QString());
    TBNewSti->setAccessibleDescription(tr("Eine neue STI-Datei erstellen"));
    TBOpen = makeButton(TB1, "TBOpen", tr("STI-Datei öffnen"));
    // MRUMenu hangs off TBOpen. In MenuButtonPopup mode a click on the button body opens a file,
    // while the arrow shows the recent list that rebuildRecentMenu fills.
    MRUMenu = new QMenu(TBOpen);
    MRUMenu->setObjectName(QStringLiteral("MRUMenu"));
    TBOpen->setMenu(MRUMenu);
    TBOpen->setPopupMode(QToolButton::MenuButtonPopup);
    TBOpen->setFixedSize(34, 22); // room for the drop-down arrow
    TBSave = makeButton(TB1, "TBSave", tr("STI-Speichern"));
    TBSaveAs = makeButton(TB1, "TBSaveAs", tr("STI-Speichern unter..."));
    TBAsso = makeButton(TB1, "TBAsso", tr(".STI-Dateien mit diesem Programm verknüpfen"));
    TBAbout = makeButton(TB1, "TBAbout", tr("Infos über das Programm"));

    TB2 = makeBar("TB2");
    // The only checkable button in TB2; its checked state is the transparency toggle handled by
    // TBTransparentppClick.
    TBTransparent = makeButton(TB2, "TBTransparent", tr("Transparenz zeigen"), true);
    TBUndo = makeButton(TB2, "TBUndo", tr("Letzte Bildänderung rückgängig machen"));
    TBRedo = makeButton(TB2, "TBRedo", tr("Wiederholen"));
    TBBmToClip = makeButton(TB2, "TBBmToClip", tr("Aktuelles Bild in die Zwischenablage kopieren"));
    TBBmToFile = makeButton(TB2, "TBBmToFile", tr("Aktuelles Bild als Bitmap speichern"));
    TBBmFromClip =
        makeButton(TB2, "TBBmFromClip", tr("Aktuelles Bild durch die Zwischenablage ersetzen"));
    TBBmFromFile =
        makeButton(TB2, "TBBmFromFile", tr("Aktuelles Bild durch eine Bitmapdatei ersetzen"));

    TB3 = makeBar("TB3");
    const QString sizeHint = tr("Größe des aktuellen Bildes in Pixeln");
    Label2 = makeLabel(TB3, "Label2", tr("Größe: "), sizeHint);
    LESize = makeLabel(TB3, "LESize", QStringLiteral("-x-"), sizeHint);
    LESize->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    // Room for the usual sizes, so the bar does not jump from picture to picture.
    LESize->setMinimumWidth(LESize->fontMetrics().horizontalAdvance(QStringLiteral("640x480")) + 4);
    LPosX = makeLabel(TB3, "LPosX", tr("Position: x="), tr("Anzeigeposition des aktuellen Bildes"));
    // Offsets run from -999 to 999 on either axis. Their changes go to CSEOxChange and
    // CSEOyChange.
    CSEOx = makeSpinEdit(TB3, "CSEOx", tr("Anzeigeposition des aktuellen Bildes in x-Richtung"),
                         -999, 999, 48);
    LPosY = makeLabel(TB3, "LPosY", QStringLiteral(" y="));
    CSEOy = makeSpinEdit(TB3, "CSEOy", tr("Anzeigeposition des aktuellen Bildes in y-Richtung"),
                         -999, 999, 48);
    for (SpinEdit *edit : {CSEOx, CSEOy})
        edit->setAlignment(Qt::AlignRight);
    CBShowPos = new QCheckBox(tr("zeigen"), TB3);
    CBShowPos->setObjectName(QStringLiteral("CBShowPos"));
    CBShowPos->setToolTip(tr("Das Bild entsprechend der Werte verschoben anzeigen"));
    CBKeyFrame = new QCheckBox(tr("Key Frame"), TB3);
    CBKeyFrame->setObjectName(QStringLiteral("CBKeyFrame"));
    CBKeyFrame->setToolTip(
        tr("Wenn makiert beginnt bei diesem Bild ein neuer Abschnitt in der Animation"));
    // These widgets were only parented to TB3. addWidget shows them in the bar, in this order from
    // left to right.
    for (QWidget *widget : std::initializer_list<QWidget *>{Label2, LESize, LPosX, CSEOx, LPosY,
                                                            CSEOy, CBShowPos, CBKeyFrame})
        TB3->addWidget(widget);
    // Like the buttons, the check boxes are not toggled by a stray Space.
    CBShowPos->setFocusPolicy(Qt::NoFocus);
    CBKeyFrame->setFocusPolicy(Qt::NoFocus);

    // The picture bar starts a row of its own.
    addToolBarBreak(Qt::TopToolBarArea);
    TB4 = makeBar("TB4");
    TBAddL = makeButton(TB4, "TBAddL", tr("Vor diesem Bild ein neues einfügen"));
    TBPrivPic = makeButton(
        TB4, "TBPrivPic",
        tr("[Linksklick]:Ein Bild zurrück [Rechtsklick]:Animation rückwärtz starten"), true);
    // The slider and CSENrPic start with the range 0 to 0, so 0 is their only value until the
    // range is changed.
    TBSelPic = new QSlider(Qt::Horizontal, TB4);
    TBSelPic->setObjectName(QStringLiteral("TBSelPic"));
    TBSelPic->setToolTip(tr("Aktuelle Bildposition in der Datei"));
    TBSelPic->setTickPosition(QSlider::TicksBelow);
    TBSelPic->setRange(0, 0);
    TBSelPic->setFixedWidth(150);
    TB4->addWidget(TBSelPic);
    TBNextPic =
        makeButton(TB4, "TBNextPic",
                   tr("[Linksklick]:Ein Bild nach vorne [Rechtsklick]:Animation starten"), true);
    TBAddR = makeButton(TB4, "TBAddR", tr("Nach diesem Bild ein neues einfügen"));
    LPicNr = makeLabel(TB4, "LPicNr", tr("BildNr.:"), QString(), true);
    TB4->addWidget(LPicNr);
    // The picture number field is 56 pixels wide and starts at the range 0 to 0, like TBSelPic.
    CSENrPic = makeSpinEdit(TB4, "CSENrPic", tr("Nummer des aktuellen Bildes"), 0, 0, 56);
    TB4->addWidget(CSENrPic);
    TBDelPic = makeButton(TB4, "TBDelPic", tr("Das aktuelle Bild löschen"));
    LDelay = makeLabel(TB4, "LDelay", tr("Pause:"), QString(), true);
    TB4->addWidget(LDelay);
    // The delay accepts 0 to 10000 and starts at 100.
    CSEDelay = makeSpinEdit(TB4, "CSEDelay", tr("Zeit zwischen den einzelnen Animationsschritten"),
                            0, 10000, 64);
    CSEDelay->setValue(100);
    TB4->addWidget(CSEDelay);
    // Checkable but never focused, like the other check boxes, so Space cannot toggle it by
    // accident.
    CBPlayDirection = new QCheckBox(tr("Richtung abspielen"), TB4);
    CBPlayDirection->setObjectName(QStringLiteral("CBPlayDirection"));
    CBPlayDirection->setToolTip(
        tr("Die Wiedergabe wiederholt nur die Bilder vom Key Frame des aktuellen Bildes bis "
           "zum nächsten"));
    CBPlayDirection->setFocusPolicy(Qt::NoFocus);
    TB4->addWidget(CBPlayDirection);
}

void TSTIMain::buildLeftBars()
{
    // Left bars stay put: vertical, docked only in the left area, neither movable nor floatable.
    const auto makeBar = [this](const char *name) {
        auto *bar = new QToolBar(this);
        bar->setObjectName(QLatin1String(name));
        bar->setWindowTitle(QLatin1String(name));
        bar->setOrientation(Qt::Vertical);
        bar->setAllowedAreas(Qt::LeftToolBarArea);
        bar->setMovable(false);
        bar->setFloatable(false);
        bar->setIconSize(QSize(16, 16));
        addToolBar(Qt::LeftToolBarArea, bar);
        return bar;
    };

    TBPalette = makeBar("TBPalette");
    // PaletteBar and ColourSwatches both read Edit.State and the document header. They ask through
    // the lambda whether a document is open, and the lambda reads the state afresh on each call.
    PBPal = new PaletteBar(
        Edit.State, Edit.State.Document.Header, [this] { return Edit.State.documentOpen(); },
        TBPalette);
    PBPal->setFocusPolicy(Qt::NoFocus);
    TBPalette->addWidget(PBPal);
    PBColours = new ColourSwatches(
        Edit.State, Edit.State.Document.Header, [this] { return Edit.State.documentOpen(); },
        TBPalette);
    TBPalette->addWidget(PBColours);
    // The four palette buttons share one row under the grid.
    auto *paletteButtons = new QWidget(TBPalette);
    paletteButtons->setObjectName(QStringLiteral("PaletteButtons"));
    auto *row = new QHBoxLayout(paletteButtons);
    row->setContentsMargins(0, 2, 0, 0);
    row->setSpacing(0);
    TBDefPal = makeButton(nullptr, "TBDefPal", tr("Ursprüngliche Palette laden"));
    TBLoadPal = makeButton(nullptr, "TBLoadPal", tr("Palette laden"));
    TBSavePal = makeButton(nullptr, "TBSavePal", tr("Palette Speichern"));
    TBExchange = makeButton(nullptr, "TBExchange",
                            tr("Position von Vorder- und Hintergrundfrabe austauschen"));
    for (QToolButton *button : {TBDefPal, TBLoadPal, TBSavePal, TBExchange}) {
        button->setParent(paletteButtons);
        button->setFixedSize(20, 20);
        button->setIconSize(QSize(16, 16));
        row->addWidget(button);
    }
    TBPalette->addWidget(paletteButtons);

    // The break starts a new column on the left, so TBTools stands beside the palette bar.
    addToolBarBreak(Qt::LeftToolBarArea);
    TBTools = makeBar("TBTools");
    TBMag = makeButton(TBTools, "TBMag", tr("Anzeige vergrößern"));
    // The tool buttons come from the tool table, one row each.
    ToolGroup = new QButtonGroup(this);
    ToolGroup->setObjectName(QStringLiteral("ToolGroup"));
    for (const ToolRow &row : toolTable()) {
        QToolButton *button = makeButton(TBTools, row.button,
                                         QCoreApplication::translate("TSTIMain", row.hint), true);
        ToolGroup->addButton(button);
        ToolButtons.append(button);
        const ToolKind kind = row.kind;
        connect(button, &QToolButton::clicked, this, [this, kind] { ToolButtonClick(kind); });
    }
    // Finds a kind's button by position. ToolButtons was filled in table order, so table index i
    // matches list index i. A kind missing from the table yields null.
    const auto toolButton = [this](ToolKind kind) {
        const std::span<const ToolRow> rows = toolTable();
        for (std::size_t i = 0; i < rows.size(); ++i)
            if (rows[i].kind == kind)
                return ToolButtons[qsizetype(i)];
        return static_cast<QToolButton *>(nullptr);
    };
    TBErazor = toolButton(ToolKind::Eraser);
    TBFill = toolButton(ToolKind::Fill);
    TBPen = toolButton(ToolKind::Pen);
    TBText = toolButton(ToolKind::TextPlace);
    TPAirBrush = toolButton(ToolKind::Airbrush);
    TBLine = toolButton(ToolKind::Line);
    TBBoxes = toolButton(ToolKind::Box);
    TBElipses = toolButton(ToolKind::Ellipse);
    TBPick = toolButton(ToolKind::Pick);
    TBSelect = toolButton(ToolKind::Select);
    buildRegionCommands();

    TBTools->addSeparator();
    TBEmpty = makeButton(TBTools, "TBEmpty", tr("Boxen, Elipsen und Polygone leer zeichnen"), true);
    TBNoBorder = makeButton(TBTools, "TBNoBorder",
                            tr("Boxen, Elipsen und Polygone ohne Begrenzung füllen"), true);
    TBFillBorder = makeButton(TBTools, "TBFillBorder",
                              tr("Boxen, Elipsen und Polygone mit Rand füllen"), true);
    // Another exclusive group. TBEmpty starts checked, so exactly one fill mode is set from the
    // start.
    FillGroup = new QButtonGroup(this);
    FillGroup->setObjectName(QStringLiteral("FillGroup"));
    for (QToolButton *button : {TBEmpty, TBNoBorder, TBFillBorder})
        FillGroup->addButton(button);
    TBEmpty->setChecked(true);

    TBLineMen = makeButton(TBTools, "TBLineMen", tr("Größe der Werkzeugspitze festlegen"));
    PMLines = new QMenu(TBLineMen);
    PMLines->setObjectName(QStringLiteral("PMLines"));
    // One menu entry per slot of MI. The third entry, for example, is captioned "x3", named "MI3"
    // and shows icon "tip3". Every entry reaches MI5Click through the menu's triggered signal.
    for (int i = 0; i < int(MI.size()); ++i) {
        QAction *entry = PMLines->addAction(QStringLiteral("x%1").arg(i + 1));
        entry->setObjectName(QStringLiteral("MI%1").arg(i + 1));
        entry->setIcon(varneloIcon(QStringLiteral("tip%1").arg(i + 1)));
        MI[std::size_t(i)] = entry;
    }
    TBLineMen->setMenu(PMLines);
    // InstantPopup opens the menu on any click; the button has no action of its own.
    TBLineMen->setPopupMode(QToolButton::InstantPopup);
    const QIcon firstTip = varneloIcon(QStringLiteral("tip1"));
    // The first tip's icon replaces the caption only when the icon exists; otherwise the caption
    // from makeButton stays.
    if (!firstTip.isNull()) {
        TBLineMen->setIcon(firstTip);
        TBLineMen->setText(QString());
    }
}

void TSTIMain::buildCanvas()
{
    // The canvas works on Edit. SB1 and I1 are its scroll box and image, which eventFilter checks
    // for Ctrl+wheel zooming. ClickFocus lets only clicks and setFocus give them the keyboard.
    P1 = new CanvasView(Edit, this);
    P1->setFocusPolicy(Qt::ClickFocus);
    setCentralWidget(P1);
    SB1 = P1->scrollBox();
    I1 = P1->image();
    I1->setFocusPolicy(Qt::ClickFocus);

    connect(P1, &CanvasView::mousePressed, this, &TSTIMain::I1MouseDown);
    connect(P1, &CanvasView::mouseMoved, this, &TSTIMain::I1MouseMove);
    connect(P1, &CanvasView::mouseReleased, this, &TSTIMain::I1MouseUp);
    // Spraying starts when the editor signals it, and TSprayTimer then runs every 15 ms.
    connect(&Edit, &Editor::sprayStarted, TSpray, qOverload<>(&QTimer::start));
    connect(&Edit, &Editor::paletteFileFailed, this, &TSTIMain::ShowPaletteFileError);

    // The strip shows the document's pictures in a dock at the bottom.
    DStrip = new PictureStrip(Edit.State.Document, this);
    addDockWidget(Qt::BottomDockWidgetArea, DStrip);
    // A click on a thumbnail leaves the keyboard with the strip (Ctrl+A
    // selects every picture there); the window's keys work as before.
    connect(DStrip, &PictureStrip::pictureChosen, this,
            [this](int index) { RefreshFor(Edit.goToPicture(index)); });
    // Pictures dropped on the strip go to PicturesDropped.
    connect(DStrip, &PictureStrip::picturesDropped, this, &TSTIMain::PicturesDropped);
}

void TSTIMain::connectControls()
{
    // Shortcuts and buttons share handlers: Ctrl+O and TBOpen both call TBOpenClick.
    connect(AOpen, &QAction::triggered, this, &TSTIMain::TBOpenClick);
    // The save handlers are called through lambdas that pass no arguments and drop any result.
    // TBSaveAsClick's result is used by QuerySaveChanges.
    connect(ASave, &QAction::triggered, this, [this] { TBSaveClick(); });
    connect(AUndo, &QAction::triggered, this, &TSTIMain::TBUndoClick);
    connect(ARedo, &QAction::triggered, this, &TSTIMain::TBRedoClick);
    connect(ACopy, &QAction::triggered, this, &TSTIMain::CopyClick);
    connect(APaste, &QAction::triggered, this, &TSTIMain::PasteClick);
    connect(TAni, &QTimer::timeout, this, &TSTIMain::TAniTimer);
    connect(TSpray, &QTimer::timeout, this, &TSTIMain::TSprayTimer);

    connect(TBNewSti, &QToolButton::clicked, this, &TSTIMain::TBNewStiClick);
    connect(TBOpen, &QToolButton::clicked, this, &TSTIMain::TBOpenClick);
    connect(TBSave, &QToolButton::clicked, this, [this] { TBSaveClick(); });
    connect(TBSaveAs, &QToolButton::clicked, this, [this] { TBSaveAsClick(); });
    connect(TBAsso, &QToolButton::clicked, this, &TSTIMain::TBAssoClick);
    connect(TBAbout, &QToolButton::clicked, this, &TSTIMain::TBAboutClick);

    connect(TBTransparent, &QToolButton::clicked, this, &TSTIMain::TBTransparentppClick);
    connect(TBUndo, &QToolButton::clicked, this, &TSTIMain::TBUndoClick);
    connect(TBRedo, &QToolButton::clicked, this, &TSTIMain::TBRedoClick);
    connect(TBBmToClip, &QToolButton::clicked, this, &TSTIMain::TBBmToClipClick);
    connect(TBBmToFile, &QToolButton::clicked, this, &TSTIMain::TBBmToFileClick);
    connect(TBBmFromClip, &QToolButton::clicked, this, &TSTIMain::TBBmFromClipClick);
    connect(TBBmFromFile, &QToolButton::clicked, this, &TSTIMain::TBBmFromFileClick);

    connect(CSEOx, &SpinEdit::textChanged, this, &TSTIMain::CSEOxChange);
    connect(CSEOy, &SpinEdit::textChanged, this, &TSTIMain::CSEOyChange);
    connect(CBShowPos, &QCheckBox::clicked, this, &TSTIMain::CBShowPosClick);
    // CBShowPos reacts to clicked, which only a user action emits. CBKeyFrame and CBPlayDirection
    // react to toggled, which setChecked from code also emits.
    connect(CBKeyFrame, &QCheckBox::toggled, this, &TSTIMain::CBKeyFrameClick);
    connect(CBPlayDirection, &QCheckBox::toggled, this, &TSTIMain::CBPlayDirectionClick);

    // One handler inserts on either side: the flag is false for TBAddL and true for TBAddR.
    connect(TBAddL, &QToolButton::clicked, this, [this] { TBAddLClick(false); });
    connect(TBAddR, &QToolButton::clicked, this, [this] { TBAddLClick(true); });
    connect(TBDelPic, &QToolButton::clicked, this, &TSTIMain::TBDelPicClick);
    connect(TBPrivPic, &QToolButton::clicked, this, &TSTIMain::TBPrivPicClick);
    connect(TBNextPic, &QToolButton::clicked, this, &TSTIMain::TBNextPicClick);
    connect(TBSelPic, &QSlider::valueChanged, this, &TSTIMain::TBSelPicChange);
    connect(CSENrPic, &SpinEdit::textChanged, this, &TSTIMain::CSENrPicChange);
    connect(CSEDelay, &SpinEdit::textChanged, this, &TSTIMain::CSEDelayChange);
    // When editing in any of the four fields is done, the keyboard goes back to the canvas.
    for (SpinEdit *field : {CSEOx, CSEOy, CSENrPic, CSEDelay})
        connect(field, &SpinEdit::editingDone, this, &TSTIMain::GiveKeysToPicture);
    // Right presses on TBPrivPic and TBNextPic (playback) and right releases
    // on TBText (font) reach eventFilter through the application-wide filter
    // installed in the constructor. A filter of their own as well would run
    // each of those handlers twice per event.

    connect(TBDefPal, &QToolButton::clicked, this, &TSTIMain::TBDefPalClick);
    connect(TBLoadPal, &QToolButton::clicked, this, &TSTIMain::TBLoadPalClick);
    connect(TBSavePal, &QToolButton::clicked, this, &TSTIMain::TBSavePalClick);
    connect(TBExchange, &QToolButton::clicked, this, &TSTIMain::TBExchangeClick);
    connect(PBPal, &PaletteBar::entryEditRequested, this, &TSTIMain::PaletteEntryEdit);
    // Changing the palette selection repaints the swatches.
    connect(PBPal, &PaletteBar::selectionChanged, PBColours, qOverload<>(&QWidget::update));
    connect(PBPal, &PaletteBar::choiceRefused, this, &TSTIMain::PaletteChoiceRefused);
    connect(PBColours, &ColourSwatches::swapRequested, this, &TSTIMain::SwapColoursClick);

    connect(TBMag, &QToolButton::clicked, this, &TSTIMain::TBMagClick);
    // buttonClicked passes the clicked button, so FillModeClick can tell the three modes apart.
    connect(FillGroup, &QButtonGroup::buttonClicked, this, &TSTIMain::FillModeClick);
    // Each line-tip entry, not only the fifth, is handled by MI5Click with the triggered action.
    connect(PMLines, &QMenu::triggered, this, &TSTIMain::MI5Click);
}

// --- start-up ----------------------------------------------------------------

void TSTIMain::loadToolCursors()
{
    // A cursor that cannot be loaded falls back to the arrow.
    const std::pair<int, const char *> cursorSlots[] = {
        {CrAir, "CRAIR"}, {CrFill, "CRFILL"}, {CrPen, "CRPEN"}, {CrEra, "CRERA"}};
    // Only the four listed slots are filled here, one cursor each from toolCursor.
    for (const auto &[slot, name] : cursorSlots)
        m_cursors[std::size_t(slot)] = toolCursor(QLatin1String(name));
}

void TSTIMain::restorePlacement()
{
    // An empty entry, or one that restoreGeometry rejects, leads to the default placement below.
    const QByteArray placement = m_ini->value(KeyPlacement).toByteArray();
    if (!placement.isEmpty() && restoreGeometry(placement)) {
        // Only position and size are kept, never the minimised or maximised state.
        setWindowState(windowState() &
                       ~(Qt::WindowMinimized | Qt::WindowMaximized | Qt::WindowFullScreen));
        return;
    }
    // Default placement: 768x467, centred on the primary screen's free area. For a 1920x1040 area
    // at the origin, the centre (959,519) minus rect().center() (383,233) moves the window to
    // (576,286).
    resize(768, 467);
    if (const QScreen *screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());
}

void TSTIMain::FormCreate()
{
    // The order matters: cursors first, then the window and palette are painted, then the canvas
    // is sized.
    loadToolCursors();
    RefreshMainWindow();
    PaintPaletteBar(-1, -1);
    P1Resize();
}

void TSTIMain::showEvent(QShowEvent *event)
{
    QMainWindow::showEvent(event);
    // m_shown makes FormShow run on the first show only, not when the window is shown again after
    // being hidden or minimised.
    if (!m_shown) {
        m_shown = true;
        FormShow();
    }
}

void TSTIMain::FormShow()
{
    // Bars are placed once the window is shown, since the defaults come from their current x and y
    // and the row height comes from TB1's sizeHint.
    placeToolBars();
    P1Resize();
    // The start-up file opens once the window is on the screen, so that a box
    // about it stands over the window rather than alone before it.
    QMetaObject::invokeMethod(this, &TSTIMain::OpenStartupFile, Qt::QueuedConnection);
}

void TSTIMain::OpenStartupFile()
{
    // Nothing opens for an empty path or for a path that is neither an existing file nor a library
    // entry reference.
    const QString &path = StartupPath;
    // A library entry ("LIB.slf:ENTRY") is no file of its own but opens alike.
    if (path.isEmpty() || !(QFileInfo(path).isFile() || Slf::isEntryReference(path)))
        return;
    OpenFile(path, true);
    RefreshMainWindow();
}

// Puts the five top bars (TBView the fifth) where "Left1".."Top5" say: bars with the same top
// share a row, rows run from top to bottom and bars within a row from left to
// right. Without saved positions the bars stay where they are.
void TSTIMain::placeToolBars()
{
    const std::array<QToolBar *, 5> bars{TB1, TB2, TB3, TB4, TBView};
    struct Placed
    {
        QToolBar *bar;
        int left;
        int top;
    };
    std::vector<Placed> placed;
    bool anySaved = false;
    // Left and Top are read in two passes. A bar with no saved value keeps its current x or y.
    for (std::size_t i = 0; i < bars.size(); ++i) {
        const QString left = QStringLiteral("Bars/Left%1").arg(i + 1);
        anySaved = anySaved || m_ini->contains(left);
        placed.push_back({bars[i], m_ini->value(left, bars[i]->x()).toInt(), 0});
    }
    for (std::size_t i = 0; i < bars.size(); ++i) {
        const QString top = QStringLiteral("Bars/Top%1").arg(i + 1);
        anySaved = anySaved || m_ini->contains(top);
        placed[i].top = m_ini->value(top, bars[i]->y()).toInt();
    }
    // With no saved key at all, the layout from construction is kept.
    if (!anySaved)
        return;

    // The sort is stable, so bars with equal tops keep their order in bars.
    std::stable_sort(placed.begin(), placed.end(),
                     [](const Placed &a, const Placed &b) { return a.top < b.top; });
    // A bar joins the current row if its top is at most half a bar's height below that row's first
    // bar. With a height of 26 the tolerance is 13, so tops 0, 10 and 30 form rows {0,10} and
    // {30}.
    const int rowTolerance = TB1->sizeHint().height() / 2;
    std::vector<std::vector<Placed>> rows;
    for (const Placed &p : placed) {
        if (rows.empty() || p.top - rows.back().front().top > rowTolerance)
            rows.emplace_back();
        rows.back().push_back(p);
    }
    // All bars are removed and then re-added row by row. removeToolBar hides a bar, hence the show
    // after each addToolBar.
    for (QToolBar *bar : bars)
        removeToolBar(bar);
    for (std::size_t r = 0; r < rows.size(); ++r) {
        auto &row = rows[r];
        std::stable_sort(row.begin(), row.end(),
                         [](const Placed &a, const Placed &b) { return a.left < b.left; });
        if (r > 0)
            addToolBarBreak(Qt::TopToolBarArea);
        for (const Placed &p : row) {
            addToolBar(Qt::TopToolBarArea, p.bar);
            p.bar->show();
        }
    }
}

// --- close ----------------------------------------------------------------------

bool TSTIMain::QuerySaveChanges()
{
    // An unmodified document may be discarded without asking.
    if (!Edit.State.Modified)
        return true;
    // Yes saves and allows the close only if the save succeeded. No discards the changes. Cancel
    // returns false and keeps the window open.
    switch (Modal().askYesNoCancel(this, Message(MsgAttentionCaption),
                                   Message(MsgSaveChangesQuestion))) {
    case ModalSeam::Answer::Yes:
        // Only a document that really reached the disk may be discarded.
        return TBSaveAsClick();
    case ModalSeam::Answer::No:
        return true;
    case ModalSeam::Answer::Cancel:
        break;
    }
    return false;
}

void TSTIMain::closeEvent(QCloseEvent *event)
{
    // A refused close ignores the event, so the window stays open and nothing in FormClose runs.
    if (!FormCloseQuery()) {
        event->ignore();
        return;
    }
    FormClose();
    event->accept();
}

bool TSTIMain::FormCloseQuery()
{
    const bool mayClose = QuerySaveChanges();
    // The working directory is saved even when the close is then refused.
    m_ini->setValue(KeyWorkingDir, DirectoryPart(Edit.State.FileName));
    m_ini->sync();
    return mayClose;
}

void TSTIMain::FormClose()
{
    // The timers are stopped first, so no animation or spray tick runs during shutdown.
    TAni->stop();
    TSpray->stop();
    const std::array<QToolBar *, 5> bars{TB1, TB2, TB3, TB4, TBView};
    // Saved as Bars/Left1..5 and Bars/Top1..5 in bars order; placeToolBars reads them back at the
    // next show.
    for (std::size_t i = 0; i < bars.size(); ++i)
        m_ini->setValue(QStringLiteral("Bars/Left%1").arg(i + 1), bars[i]->x());
    for (std::size_t i = 0; i < bars.size(); ++i)
        m_ini->setValue(QStringLiteral("Bars/Top%1").arg(i + 1), bars[i]->y());
    m_ini->setValue(KeyPlacement, saveGeometry());
    LMDMRUList1.save(*m_ini);
    m_ini->sync();
}

void TSTIMain::saveRecentFiles()
{
    // Saves the recent list at once, rather than only on close, and refreshes the menu.
    LMDMRUList1.save(*m_ini);
    m_ini->sync();
    rebuildRecentMenu();
}

void TSTIMain::rebuildRecentMenu()
{
    MRUMenu->clear();
    for (const QString &path : LMDMRUList1.entries()) {
        QString caption = MRUList::shortened(path);
        // In a menu caption "&" marks a shortcut letter, so it is doubled to show literally:
        // "A&B.sti" would otherwise show "AB.sti".
        caption.replace(QLatin1Char('&'), QStringLiteral("&&"));
        QAction *entry = MRUMenu->addAction(caption);
        entry->setData(path);
        // The caption is shortened, but the lambda keeps the full path for LMDMRUList1Click.
        connect(entry, &QAction::triggered, this, [this, path] { LMDMRUList1Click(path); });
    }
}

// --- events -------------------------------------------------------------------

bool TSTIMain::eventFilter(QObject *watched, QEvent *event)
{
    const QEvent::Type type = event->type();
    // While letterKeysHeld holds, accepting ShortcutOverride stops any shortcut for that key, so
    // the key arrives as a plain KeyPress.
    if (type == QEvent::ShortcutOverride && watched->isWidgetType() &&
        static_cast<QWidget *>(watched)->window() == this && letterKeysHeld(event)) {
        event->accept(); // delivered as a key press, which the text takes
        return true;
    }
    // Only widgets of this window count. Key presses in other windows, such as the dialogs, pass
    // on.
    if (type == QEvent::KeyPress && watched->isWidgetType()) {
        // While text is being typed, every key press for this window belongs
        // to the text alone: taken at the first widget it reaches and kept
        // from the focused control (digits for the text must not change an
        // offset or the picture number). Otherwise keys pass on unchanged.
        // Shortcuts (Ctrl+S, Ctrl+Z) are matched before the key press and
        // still work.
        const auto *key = static_cast<QKeyEvent *>(event);
        return static_cast<QWidget *>(watched)->window() == this &&
               FormKeyDown(key->key(), key->text());
    }

    // Ctrl+wheel over the view zooms about the picture pixel under the mouse.
    if (type == QEvent::Wheel && (watched == I1 || watched == SB1->viewport())) {
        const auto *wheel = static_cast<QWheelEvent *>(event);
        if (!(wheel->modifiers() & Qt::ControlModifier))
            return false;
        // One wheel notch is 120. Smaller deltas from fine wheels add up, and the remainder is
        // kept: three events of 40 make one step, and -240 makes two steps out.
        m_wheelZoom += wheel->angleDelta().y();
        const QPoint at =
            static_cast<QWidget *>(watched)->mapTo(SB1->viewport(), wheel->position().toPoint());
        for (; m_wheelZoom >= 120; m_wheelZoom -= 120)
            ZoomStep(1, at);
        for (; m_wheelZoom <= -120; m_wheelZoom += 120)
            ZoomStep(-1, at);
        // A Ctrl+wheel event is consumed, so the scroll area does not also scroll.
        return true;
    }

    const auto mouse = [event] { return static_cast<QMouseEvent *>(event); };
    // These handlers only observe the event. Passing it on afterwards lets the buttons' normal
    // click handling run as well.
    if (watched == TBPrivPic && type == QEvent::MouseButtonPress) {
        TBPrivPicMouseDown(mouse()->button());
    } else if (watched == TBNextPic && type == QEvent::MouseButtonPress) {
        TBNextPicMouseDown(mouse()->button());
    } else if (watched == TBText && type == QEvent::MouseButtonRelease) {
        TBTextMouseUp(mouse()->button());
    }
    return QMainWindow::eventFilter(watched, event);
}
