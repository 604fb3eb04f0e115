#pragma once

#include <QCheckBox>
#include <QVariant>

namespace pension::data {

// A check box over a "True"/"False" text field: ticked when the text reads "True" in any letter
// case, neither ticked nor cleared while the field is empty, and ticked or cleared after a click.
class FlagBox : public QCheckBox {
    Q_OBJECT
public:
    explicit FlagBox(const QString &caption, QWidget *parent = nullptr);

    void setValue(const QVariant &value);
    // "True" or "False"; null while neither ticked nor cleared.
    QVariant value() const;

    static bool isTicked(const QVariant &value);

protected:
    void nextCheckState() override;
};

} // namespace pension::data
