#pragma once

#include "data/dialect.h"

#include <QDialog>

namespace pension::app {

// "درباره تیرناک": closed by a click anywhere, its button or Esc.
class AboutDialog : public QDialog {
    Q_OBJECT
public:
    AboutDialog(data::Dialect::Kind database, QWidget *parent = nullptr);

protected:
    void mousePressEvent(QMouseEvent *event) override;
};

} // namespace pension::app
