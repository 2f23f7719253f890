/*
 * Builds a dialog with one spin box per side and a label that shows the size that would result.
 * start() stores the picture size and resets the boxes. Every later change to a box recomputes the
 * label from that size and borders(), so the label is only right after start() has run.
 */
#include "app/canvassize.h"

#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QSpinBox>
#include <QVBoxLayout>

namespace {

// Limits each side, so a side can grow or shrink by at most 4096 pixels.
constexpr int MaxBorder = 4096;

} // namespace

TFCanvasSize::TFCanvasSize(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("FCanvasSize"));
    setWindowTitle(tr("Bildfläche ändern"));
    auto *layout = new QVBoxLayout(this);
    auto *hint = new QLabel(tr("Bildpunkte am Rand hinzufügen (negativ: abschneiden). "
                               "Das Bild bleibt dort, wo das Spiel es zeichnet."),
                            this);
    hint->setWordWrap(true);
    layout->addWidget(hint);
    auto *form = new QFormLayout;
    const auto makeBox = [this, form](const char *name, const QString &label) {
        auto *box = new QSpinBox(this);
        box->setObjectName(QLatin1String(name));
        // The range runs both ways from 0: positive adds pixels and negative cuts them away.
        box->setRange(-MaxBorder, MaxBorder);
        form->addRow(label, box);
        connect(box, &QSpinBox::valueChanged, this, &TFCanvasSize::showNewSize);
        return box;
    };
    SELeft = makeBox("SELeft", tr("Links:"));
    SETop = makeBox("SETop", tr("Oben:"));
    SERight = makeBox("SERight", tr("Rechts:"));
    SEBottom = makeBox("SEBottom", tr("Unten:"));
    LNewSize = new QLabel(this);
    LNewSize->setObjectName(QStringLiteral("LNewSize"));
    form->addRow(tr("Neue Größe:"), LNewSize);
    layout->addLayout(form);
    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    layout->addWidget(buttons);
}

void TFCanvasSize::start(QSize pictureSize)
{
    m_pictureSize = pictureSize;
    for (QSpinBox *box : {SELeft, SETop, SERight, SEBottom})
        box->setValue(0);
    // Called here because setting a box that already holds 0 emits no valueChanged, so a second
    // start() with a new size would otherwise keep showing the old label.
    showNewSize();
}

QMargins TFCanvasSize::borders() const
{
    return QMargins(SELeft->value(), SETop->value(), SERight->value(), SEBottom->value());
}

void TFCanvasSize::showNewSize()
{
    // grownBy adds left plus right to the width and top plus bottom to the height. For example, a
    // 100 x 50 picture with left 10 and bottom -20 becomes 110 x 30.
    const QSize size = m_pictureSize.grownBy(borders());
    LNewSize->setText(QStringLiteral("%1 x %2").arg(size.width()).arg(size.height()));
}
