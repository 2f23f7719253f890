/*
 * Builds a dialog of a wrapped hint, two spin boxes sharing one range and OK/Cancel buttons wired
 * to accept and reject; start fills both boxes and puts the cursor in the first, and first and
 * second read the values back afterwards.
 */
#include "app/numberpair.h"

#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QSpinBox>
#include <QVBoxLayout>

TFNumberPair::TFNumberPair(const char *name, const QString &title, const QString &hint,
                           const QString &firstLabel, const QString &secondLabel, int minimum,
                           int maximum, QWidget *parent)
    : QDialog(parent)
{
    setObjectName(QLatin1String(name));
    setWindowTitle(title);
    auto *layout = new QVBoxLayout(this);
    auto *text = new QLabel(hint, this);
    text->setWordWrap(true);
    layout->addWidget(text);
    auto *form = new QFormLayout;
    // Both boxes get the same minimum and maximum, so a value given to start outside that range is
    // clamped by QSpinBox.
    const auto makeBox = [&](const char *boxName, const QString &label) {
        auto *box = new QSpinBox(this);
        box->setObjectName(QLatin1String(boxName));
        box->setRange(minimum, maximum);
        form->addRow(label, box);
        return box;
    };
    SEFirst = makeBox("SEFirst", firstLabel);
    SESecond = makeBox("SESecond", secondLabel);
    layout->addLayout(form);
    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    layout->addWidget(buttons);
}

void TFNumberPair::start(int first, int second)
{
    SEFirst->setValue(first);
    SESecond->setValue(second);
    SEFirst->setFocus();
    // With the text selected, typing replaces the first value at once.
    SEFirst->selectAll();
}

int TFNumberPair::first() const
{
    return SEFirst->value();
}

int TFNumberPair::second() const
{
    return SESecond->value();
}
