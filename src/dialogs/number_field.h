#pragma once

#include "model/refusal.h"
#include "model/report_error.h"

#include <QWidget>

#include <optional>

class QLineEdit;
class QToolButton;

namespace flowrig {

// A numeric field of the property dialogs: a free text field (the object name is the
// field's name) with an up/down control at its right. The text stays editable; typed
// characters go through the field's key class, pasted text is not judged here, and
// Apply reads whatever the text holds.
class NumberField : public QWidget {
    Q_OBJECT

public:
    struct Spin {
        double minimum = 0;
        double maximum = 0;
        double step = 1;
    };

    // A typed character the key class refuses never reaches the text; `refused`
    // tells why (the dialog shows the warning).
    NumberField(const QString& name, std::optional<KeyClass> key_class, Spin spin,
                const QString& text, QWidget* parent = nullptr);

    QLineEdit* edit() const { return edit_; }
    QToolButton* up_button() const { return up_; }
    QToolButton* down_button() const { return down_; }
    QString text() const;
    void set_text(const QString& text);

    // One spin step up (+1) or down (-1).
    void step(int direction);

    // The text a spin step gives: the number in `text` moved by one step within the
    // range. A text that is not a number, or a number outside the range, steps from
    // the range's nearest bound.
    static QString stepped_text(const QString& text, Spin spin, int direction);

signals:
    void refused(const flowrig::Refusal& refusal);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QLineEdit* edit_ = nullptr;
    QToolButton* up_ = nullptr;
    QToolButton* down_ = nullptr;
    std::optional<KeyClass> key_class_;
    Spin spin_;
};

} // namespace flowrig
