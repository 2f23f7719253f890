#pragma once
// The main window: owns the editor (document, editor state, view bitmap,
// history, tools), holds every control under its own name, and forwards each
// control's event to the editor operation that does the work, then refreshes.
// The handlers live in one file per subsystem (filecommands.cpp,
// navigation.cpp, ...); RefreshMainWindow (refresh.cpp) is the only place
// that enables or disables controls.

#include "app/modalseam.h"
#include "app/mrulist.h"
#include "canvas/editor.h"
#include "canvas/viewoverlays.h"

#include <QCursor>
#include <QMainWindow>
#include <QPoint>
#include <array>
#include <functional>
#include <memory>
#include <optional>

class CanvasView;
class ColourSwatches;
class LibraryBrowser;
class PaletteBar;
class PictureStrip;
class QAction;
class QButtonGroup;
class QCheckBox;
class QImage;
class QLabel;
class QMenu;
class QScrollArea;
class QSettings;
class QSlider;
class QTimer;
class QToolBar;
class QToolButton;
class SpinEdit;
class TFAbout;
class TFCanvasSize;
class TFColSelect;
class TFNew;
class TFNumberPair;
class ViewImage;

class TSTIMain : public QMainWindow
{
    Q_OBJECT
public:
    // startupPath: the command line taken as one path, opened once the
    // window is first shown. seam: the modal dialogs to use (not owned;
    // nullptr means the platform's own).
    explicit TSTIMain(const QString &startupPath = QString(), ModalSeam *seam = nullptr,
                      QWidget *parent = nullptr);
    ~TSTIMain() override;

    // Document, current picture, view flags, view bitmap, history, tools.
    Editor Edit;
    // The path of the open file; while no file name is known, the folder the
    // file dialogs start in (ending in a separator).
    // The command line, taken as one path of a file to open at start.
    QString StartupPath;

    ModalSeam &Modal() { return m_seam; }
    // The keyboard goes to the canvas, where the tool letters and the
    // navigation keys work (after typing in a number field).
    void GiveKeysToPicture();
    void setModalSeam(ModalSeam *seam);
    MRUList LMDMRUList1;

    // Screen cursor slots filled at creation (arrow where an image is missing).
    enum CursorSlot
    {
        CrAir = 1,
        CrFill = 2,
        CrPen = 4,
        CrEra = 6
    };
    QCursor ToolCursor(int slot) const;
    // The cursor of the chosen tool over the view.
    QCursor ViewCursor() const;

    // --- controls, named as the program names them -------------------------
    // TB1: file commands
    QToolBar *TB1;
    QToolButton *TBNewSti, *TBOpen, *TBSave, *TBSaveAs, *TBAsso, *TBAbout;
    QMenu *MRUMenu;
    // TB2: transparency, undo, picture exchange
    QToolBar *TB2;
    QToolButton *TBTransparent, *TBUndo, *TBRedo, *TBBmToClip, *TBBmToFile, *TBBmFromClip,
        *TBBmFromFile;
    // TB3: size and display offsets
    QToolBar *TB3;
    QLabel *Label2, *LESize, *LPosX, *LPosY;
    SpinEdit *CSEOx, *CSEOy;
    QCheckBox *CBShowPos, *CBKeyFrame;
    // Playback stays in the current picture's direction (animations).
    QCheckBox *CBPlayDirection;
    // TB4: picture list and playback
    QToolBar *TB4;
    QToolButton *TBAddL, *TBPrivPic, *TBNextPic, *TBAddR, *TBDelPic;
    QSlider *TBSelPic;
    QLabel *LPicNr, *LDelay;
    SpinEdit *CSENrPic, *CSEDelay;
    // Left: palette bar and its buttons
    QToolBar *TBPalette;
    PaletteBar *PBPal;         // 80 x 320 palette grid
    ColourSwatches *PBColours; // the foreground and background colour under it
    QToolButton *TBDefPal, *TBLoadPal, *TBSavePal, *TBExchange;
    // Left: tools
    QToolBar *TBTools;
    QToolButton *TBMag, *TBErazor, *TBFill, *TBPen, *TBText, *TPAirBrush, *TBLine, *TBBoxes,
        *TBElipses, *TBPick, *TBSelect;
    // The tool buttons in the order of the tool table (canvas/tooltable.h).
    QList<QToolButton *> ToolButtons;
    // Region commands: the menu of TBRegion (selectioncommands.cpp).
    QToolButton *TBRegion;
    QMenu *PMRegion;
    QAction *ASelectAll, *ADeselect, *ACut, *AFlipH, *AFlipV, *ARotate90, *ARotate180, *ARotate270,
        *ACrop, *ATrim, *ACanvasSize;
    QToolButton *TBEmpty, *TBNoBorder, *TBFillBorder;
    QToolButton *TBLineMen;
    QMenu *PMLines;
    std::array<QAction *, 5> MI; // MI1 .. MI5, tip sizes x1 .. x5
    QButtonGroup *ToolGroup, *FillGroup;
    // Client area: panel, scroll box, view image
    CanvasView *P1; // the panel, which also runs the view
    QScrollArea *SB1;
    ViewImage *I1;
    // Dockable strip of thumbnails of all pictures, with the picture list
    // commands in its context menu (framecommands.cpp).
    PictureStrip *DStrip;
    QAction *AInsertBefore, *AInsertAfter, *ADuplicatePicture, *ADeletePicture;
    // Whole pictures on the clipboard (pictureclipboard.cpp): in the strip's
    // context menu and the menus of TBBmToClip and TBBmFromClip.
    QAction *ACopyPictures, *APastePictures;
    QMenu *PMBmToClip, *PMBmFromClip;
    // The menu of TBBmToFile: the picture as a bitmap, previews to share
    // (previewcommands.cpp).
    QMenu *PMBmToFile;
    QAction *ASaveBitmap, *ASaveSheet, *ASaveGif;
    // Commands on the pictures selected in the strip (stripcommands.cpp).
    QAction *AMoveEarlier, *AMoveLater, *AShiftOffsets, *AFlipPictures, *AReplaceColour,
        *ATrimPictures;
    // View bar: aids drawn with the view, never into it (viewbar.cpp).
    QToolBar *TBView;
    QToolButton *TBGrid, *TBChecker, *TBOnion;
    // Status bar under the panel (statusbar.cpp).
    QLabel *LStatusPixel, *LStatusColour, *LStatusPicture, *LStatusZoom, *LStatusModified,
        *LStatusSelection, *LStatusPictures;
    // Non-visual parts
    QTimer *TAni;   // playback
    QTimer *TSpray; // airbrush
    QAction *AOpen, *ASave, *AUndo, *ARedo, *ACopy, *APaste;
    QAction *ANew, *ASaveAs, *ASwapColours;
    // The three dialogs, created with the window and reused.
    TFColSelect *FColSelect;
    TFNew *FNew;
    TFAbout *FAbout;
    TFCanvasSize *FCanvasSize;
    // The strip's dialogs: the distance to shift offsets by, the indices to replace.
    TFNumberPair *FShiftOffsets, *FReplaceColour;

    // --- refresh (refresh.cpp) ----------------------------------------------
    void RefreshMainWindow();
    // The undo and redo buttons alone.
    void RefreshUndoButton();
    // What an editor operation's changes need: nothing when there were none,
    // the undo button and the status bar after a recording or painting
    // without other visible change, otherwise the whole refresh and, for the
    // palette, the palette bar.
    void RefreshFor(EditorChanges changes);

    // --- start-up and close (tstimain.cpp) ------------------------------------
    bool QuerySaveChanges();
    void FormCreate();
    void FormShow();
    // Opens the command line's file, if it names one (queued by FormShow).
    void OpenStartupFile();
    bool FormCloseQuery();
    void FormClose();

    // --- file commands (filecommands.cpp) -------------------------------------
    void OpenFile(const QString &path, bool addToRecent);
    void TBOpenClick();
    // Both return whether the document was written.
    bool TBSaveClick();
    bool TBSaveAsClick();
    void LMDMRUList1Click(const QString &path);

    // --- game libraries (librarycommands.cpp) --------------------------------
    // The entries of the library opened last, docked beside the document.
    LibraryBrowser *LibraryList = nullptr;
    // Shows the library's entries; false (with a message) when it cannot be read.
    bool ShowLibrary(const QString &path);
    void LibraryEntryChosen(const QString &reference);
    // Save for a library entry: the entry is replaced inside its library.
    bool SaveIntoLibrary();
    // The list's context menu: a file chosen by the user replaces entry of
    // the listed library (asking when their names differ), or is added
    // beside it (at the top without an entry). The library file is
    // rewritten atomically; there is no undo.
    void LibraryEntryFromFile(const QString &entry);

    // --- navigation and playback (navigation.cpp) -----------------------------
    void TBPrivPicClick();
    void TBNextPicClick();
    void TBPrivPicMouseDown(Qt::MouseButton button);
    void TBNextPicMouseDown(Qt::MouseButton button);
    void TBSelPicChange();
    void CSENrPicChange();
    void CSEDelayChange();
    void TAniTimer();
    // Keys (navigationkeys.cpp): Home, End and Space.
    void FirstPictureKey();
    void LastPictureKey();
    void PlaybackKey();

    // --- frame list and new documents (framecommands.cpp) ---------------------
    void TBNewStiClick();
    // after: false for TBAddL (insert before), true for TBAddR (insert after).
    void TBAddLClick(bool after);
    void TBDelPicClick();
    // A copy of the current picture after it.
    void DuplicatePictureClick();
    void CBKeyFrameClick();
    void CBPlayDirectionClick();

    // --- commands on the selected pictures (stripcommands.cpp) ----------------
    // The pictures a list command works on: those selected in the strip when
    // there are several, otherwise the current one.
    QList<int> ChosenPictures() const;
    // RefreshFor, then the strip selects what the command chose.
    void RefreshForList(EditorChanges changes);
    // step -1: one place earlier, +1: later.
    void MovePicturesClick(int step);
    // The strip's drag and drop: the pictures of rows go before row.
    void PicturesDropped(const QList<int> &rows, int row);
    void ShiftOffsetsClick();
    void FlipPicturesClick();
    void ReplaceColourClick();
    void TrimPicturesClick();

    // --- palette (palettecommands.cpp) ----------------------------------------
    void TBSavePalClick();
    void TBLoadPalClick();
    void LoadPaletteFile(const QString &path);
    void TBDefPalClick();
    // A negative column or row means all of them.
    void PaintPaletteBar(int column, int row);
    // The message for a palette file the editor could not read.
    void ShowPaletteFileError(PaletteFileResult result, const QString &path, const QString &reason);
    // The colour picker for one entry (the bar's double click).
    void PaletteEntryEdit(int entry);
    void TBExchangeClick();
    // Why a click on the palette bar chose nothing, in the status bar.
    void PaletteChoiceRefused(int entry, bool foreground);
    // The bar's frames and the swatches after the choice changed.
    void ShowChosenColours();

    // --- picture exchange (bitmapexchange.cpp) --------------------------------
    void TBBmToClipClick();
    void TBBmToFileClick();
    void TBBmFromClipClick();
    void TBBmFromFileClick();
    // The second half of TBBmFromFileClick: imports the picture file at path
    // into the view (also for a file dropped on the view).
    void ImportPictureFile(const QString &path);
    // Tells that a picture could not be written to path, and why.
    void ReportPictureNotWritten(const QString &path, const QString &reason);

    // --- whole pictures on the clipboard (pictureclipboard.cpp) ----------------
    // The pictures selected in the strip (the current one among them) with
    // everything that makes them: pixels, offsets, key frame, record, palette.
    void CopyPicturesClick();
    // Inserts the pictures on the clipboard after the current one; they
    // become the strip's selection.
    void PastePicturesClick();

    // --- previews to share (previewcommands.cpp) -------------------------------
    // The selected pictures (all of them unless several are selected) as a
    // sprite sheet, an animation a row per group.
    void SaveSheetClick();
    // What the playback shows (the current group of an animation with
    // CBPlayDirection, otherwise every picture) as an animated GIF at the
    // playback's delay.
    void SaveGifClick();
    // Where a preview goes, asked beside the document, with the edits still
    // in the view committed; empty when there is no animation or collection
    // to show, or the user cancelled.
    QString PreviewPath(const QString &caption, const QString &filter, const QString &suffix);

    // --- canvas view (viewcommands.cpp) ---------------------------------------
    void TBMagClick();
    void TBTransparentppClick();
    void CBShowPosClick();
    void CSEOxChange();
    void CSEOyChange();
    void P1Resize();
    // Ctrl+wheel, Ctrl+plus and Ctrl+minus (zoomcommands.cpp): the next
    // zoom level up (direction > 0) or down, keeping the picture pixel at
    // anchor (a point of the scroll box's viewport; its centre when none)
    // in place.
    void ZoomStep(int direction, std::optional<QPoint> anchor = std::nullopt);
    // Ctrl+0: the largest level at which the picture fits the panel.
    void ZoomToFit();
    QAction *AZoomIn, *AZoomOut, *AZoomFit;

    // --- view aids (viewbar.cpp) and status bar (statusbar.cpp) ---------------
    void TBGridClick();
    void TBCheckerClick();
    void TBOnionClick();
    // Hands grid, checkerboard and onion layers to the view.
    void RefreshOverlays();
    // Whether the view shows see-through pixels: the transparency display, or
    // the onion skin, which shows through them.
    bool SeeThroughView() const;
    // The status bar's texts; viewPosition: the mouse on the view (view
    // pixels), nothing while it is elsewhere.
    void ShowStatus(std::optional<QPoint> viewPosition);
    // The status bar again for the last mouse position (after a refresh).
    void RefreshStatus();

    // --- drawing tools, airbrush, text (toolcommands.cpp) ---------------------
    // The tool of a tool button (its row of the tool table).
    void ToolButtonClick(ToolKind tool);
    void FillModeClick(); // TBEmpty, TBNoBorder, TBFillBorder
    void MI5Click(QAction *entry);
    void TBTextMouseUp(Qt::MouseButton button);
    void I1MouseDown(Qt::MouseButton button, const QPoint &position);
    void I1MouseMove(const QPoint &position);
    void I1MouseUp(Qt::MouseButton button, const QPoint &position);
    // A key press for this window; true when the text tool took it.
    bool FormKeyDown(int key, const QString &text);
    void TSprayTimer();

    // --- selection and region commands (selectioncommands.cpp) ----------------
    // Ctrl+C and Ctrl+V: the selection's region when there is one (or a
    // region of this program on the clipboard), otherwise the whole picture.
    void CopyClick();
    void CutClick();
    void PasteClick();
    // The region on the clipboard as floating pixels.
    void PasteRegion();
    // Arrow keys: the selection moves by step picture pixels; false when
    // there is no selection to move.
    bool MoveSelectionKey(QPoint step);
    // The part of the picture visible in the scroll box (picture pixels).
    QRect VisiblePictureArea() const;
    // A short note in the status bar (why a command did nothing).
    void ShowNote(const QString &text);
    // Asks for the borders to add or cut away and changes the picture.
    void CanvasSizeClick();
    // Enables the region commands for the document and the selection.
    void RefreshRegionCommands();

    // --- keys, eyedropper, colour exchange (keycommands.cpp) ---------------------
    void SwapColoursClick(); // X
    // A press on the view that takes a colour (the eyedropper, or Alt with
    // any tool); true when the press was the eyedropper's.
    bool PickFromView(Qt::MouseButton button, const QPoint &position);

    // --- undo (undocommands.cpp) ----------------------------------------------
    void TBUndoClick();
    void TBRedoClick();

    // --- association and about (desktopcommands.cpp) --------------------------
    void TBAssoClick();
    void TBAboutClick();
    // The About button's menu: the language of the next start.
    QMenu *PMLanguage;
    QAction *ALanguageGerman, *ALanguageEnglish, *ALanguageSystem;
    void LanguageChosen(QAction *choice);
    // Shows on TBAsso whether ".sti" files are associated with the program.
    void ShowAssociationState();

protected:
    void showEvent(QShowEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    // Files dropped on the window (filedrop.cpp): an STI file opens, a PNG
    // or BMP file on the view is imported into the current picture.
    void dragEnterEvent(QDragEnterEvent *event) override;
    void dragMoveEvent(QDragMoveEvent *event) override;
    void dropEvent(QDropEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    bool undoAvailable() const;
    bool redoAvailable() const;
    void applyOffsetEdit(SpinEdit &box, Qt::Orientation axis);
    void chooseTool(ToolKind tool);
    void importPicture(const QImage &source, const QString &failure, const QString &details);
    void buildActions();
    // The keys of tools, colours, new and save as; after the controls.
    void buildKeys();
    // A shortcut-override event whose key belongs to the text being typed.
    bool letterKeysHeld(QEvent *event) const;
    void buildTopBars();
    void buildLeftBars();
    void buildCanvas();
    void buildStripMenu();
    // An entry of the strip's context menu that runs handler.
    QAction *addStripAction(const char *name, const QString &text, std::function<void()> handler);
    void buildPictureClipboard();
    void buildPreviewMenu();
    void buildStripCommands();
    void buildViewBar();
    void buildNavigationKeys();
    void buildRegionCommands();
    void buildSelectionKeys();
    void buildZoomKeys();
    void buildStatusBar();
    void buildLanguageMenu();
    QToolBar *makeTopBar(const char *name);
    void connectControls();
    void loadToolCursors();
    void restorePlacement();
    void placeToolBars();
    void saveRecentFiles();
    void rebuildRecentMenu();
    QToolButton *makeButton(QToolBar *bar, const char *name, const QString &hint,
                            bool checkable = false);

    std::unique_ptr<ModalSeam> m_platformSeam;
    ForwardingModalSeam m_seam;
    std::unique_ptr<QSettings> m_ini;
    std::array<QCursor, 7> m_cursors;
    bool m_shown = false;
    // The onion layers in use and what they were made for.
    QList<OnionLayer> m_onion;
    int m_onionPicture = -1;
    int m_onionMode = 0;
    bool m_onionStale = true;
    std::optional<QPoint> m_mouseOnView;
    // Wheel turns not yet used for a zoom step (eighths of a degree), so
    // that fine-grained wheels step once per notch as well.
    int m_wheelZoom = 0;
};
