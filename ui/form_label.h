#pragma once

#include <QLabel>

namespace thlm {

// The word-wrapped label of a form row, as tall as its text needs at the width the form gives it.
// A form sets a label no wider than the label's size hint but sizes the row from the label's height
// at the full label column; a plain QLabel's hint can be a line short of its own text at the hint's
// width (a line broken after a hyphen wraps once more there), and the last line is then cut off.
class FormLabel : public QLabel {
public:
    explicit FormLabel(const QString& text, QWidget* parent = nullptr);

    QSize sizeHint() const override;
    int heightForWidth(int width) const override;
};

} // namespace thlm
