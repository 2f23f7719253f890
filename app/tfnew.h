#pragma once
// The new-file dialog: the user chooses a single page or a collection and,
// for a collection, where its palette comes from and the size of its first
// picture. The main window reads Accepted, NewFileType, PaletteFileName and
// NewPictureSize after it closes.

#include "app/modalseam.h"

#include <QDialog>
#include <QSize>
#include <QString>

class QButtonGroup;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QSpinBox;
class QToolButton;

// A file-name box with a browse button; browsing goes through the modal seam
// with the request the owner prepares.
class FileNameEdit : public QWidget
{
public:
    FileNameEdit(ModalSeam &seam, QWidget *parent);

    QString fileName() const;
    void setFileName(const QString &name);
    // Shows the file dialog of request; a chosen file replaces the text.
    void browse();

    FileDialogRequest request;
    QLineEdit *Edit;
    QToolButton *BrowseButton;

private:
    ModalSeam &m_seam;
};

class TFNew : public QDialog
{
    Q_OBJECT

public:
    TFNew(ModalSeam &seam, QWidget *parent = nullptr);

    QLabel *Label1;
    QRadioButton *RBSingle;
    QRadioButton *RBCol;
    QGroupBox *RGPal;
    QRadioButton *RGPalItem0; // "Die Standartpalette verwenden."
    QRadioButton *RGPalItem1; // "Diese Palette laden:"
    FileNameEdit *OpenPal;
    QLabel *LSize, *LSizeBy;
    QSpinBox *SEWidth, *SEHeight; // the collection's first picture, 1 .. 4096
    QPushButton *Ok;
    QPushButton *LMDSpeedButton2;

    bool Accepted = false;
    int NewFileType = 40;    // 4 for a single page, 40 for a collection
    QString PaletteFileName; // in: the browse dialog's folder; out: the palette to load
    QSize NewPictureSize;    // a collection's first picture

    // The chosen item of RGPal: 0 standard palette, 1 the file in OpenPal.
    int RGPalItemIndex() const;
    void setRGPalItemIndex(int index);

    // Runs at every showing.
    void FormShow();
    // The enabling rule, run when either radio button changes.
    void RBSingleClick();
    void RGPalClick();
    void OkClick();
    void LMDSpeedButton2Click();

protected:
    void showEvent(QShowEvent *event) override;

private:
    void fitFontToLayout();

    ModalSeam &m_seam;
    QButtonGroup *m_palGroup;
};
