/*
 * Keeps a check box in step with a text field holding "True" or "False". An empty field shows the
 * partial state, which value() reports as null, and the first click leaves tri-state mode.
 */
#include "data/screens/flag_box.h"

namespace pension::data {

FlagBox::FlagBox(const QString &caption, QWidget *parent) : QCheckBox(caption, parent) {}

bool FlagBox::isTicked(const QVariant &value)
{
    return value.toString().compare(u"True", Qt::CaseInsensitive) == 0;
}

void FlagBox::setValue(const QVariant &value)
{
    const bool empty = value.toString().isEmpty();
    setTristate(empty);
    setCheckState(empty ? Qt::PartiallyChecked : (isTicked(value) ? Qt::Checked : Qt::Unchecked));
}

QVariant FlagBox::value() const
{
    switch (checkState()) {
    case Qt::Checked:
        return QStringLiteral("True");
    case Qt::Unchecked:
        return QStringLiteral("False");
    case Qt::PartiallyChecked:
        break;
    }
    return {};
}

// Moves only between ticked and cleared, so a click from the partial state ticks the box.
void FlagBox::nextCheckState()
{
    setCheckState(checkState() == Qt::Checked ? Qt::Unchecked : Qt::Checked);
    setTristate(false);
}

} // namespace pension::data
