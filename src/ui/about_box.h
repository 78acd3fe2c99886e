// The About box TForm4.
#pragma once

#include <QDialog>

namespace bexorel {

class TForm4 : public QDialog {
    Q_OBJECT
public:
    explicit TForm4(QWidget* parent = nullptr);
};

}  // namespace bexorel
