#pragma once
// A small dialog asking for two whole numbers, for the strip's commands that
// need them: the distance to shift display offsets by, and the two palette
// indices of a colour replacement. The window reads first() and second()
// after it was accepted.

#include <QDialog>

class QLabel;
class QSpinBox;

class TFNumberPair : public QDialog
{
    Q_OBJECT

public:
    // name: the object name; the texts are set by the window.
    TFNumberPair(const char *name, const QString &title, const QString &hint,
                 const QString &firstLabel, const QString &secondLabel, int minimum, int maximum,
                 QWidget *parent = nullptr);

    // Starts afresh with these values.
    void start(int first, int second);
    int first() const;
    int second() const;

    QSpinBox *SEFirst, *SESecond;
};
