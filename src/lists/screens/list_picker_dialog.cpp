/*
 * Runs a modal chooser over a ListPicker. Each non-spontaneous showing reads the list afresh
 * through the layout's factory, typing in a box filters it again, and accept or a double-click
 * records the current row. choose clears the last choice, runs exec and hands back the new one,
 * and chooseInto copies it into a record set. Failures while reading, searching, reloading or
 * copying go through the ScreenPrompts, the standard ones unless a caller sets others.
 */
#include "lists/screens/list_picker_dialog.h"

#include "data/screens/key_help_panel.h"
#include "data/screens/persian_keyboard.h"
#include "data/screens/screen_prompts.h"
#include "data/screens/window_geometry.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QShowEvent>
#include <QTableView>
#include <QVBoxLayout>

namespace pension::lists {

ListPickerDialog::ListPickerDialog(app::Session &session, const PickerLayout &layout,
                                   QWidget *parent)
    : QDialog(parent), m_session(session), m_prompts(&data::ScreenPrompts::standard()),
      m_open(layout.open), m_columns(layout.columns), m_grid(new QTableView(this)),
      m_nameBox(new QLineEdit(this)), m_buttons(new QHBoxLayout)
{
    setWindowTitle(layout.title);
    setLayoutDirection(Qt::RightToLeft);
    data::styleRecordGrid(*m_grid);

    auto *boxes = new QFormLayout;
    if (!layout.codeCaption.isEmpty()) {
        m_codeBox = new QLineEdit(this);
        boxes->addRow(layout.codeCaption, m_codeBox);
        connect(m_codeBox, &QLineEdit::textChanged, this, &ListPickerDialog::search);
    }
    boxes->addRow(layout.nameCaption, m_nameBox);
    connect(m_nameBox, &QLineEdit::textChanged, this, &ListPickerDialog::search);

    auto *accept = new QPushButton(QStringLiteral("قبول &Enter"), this);
    accept->setDefault(true);
    auto *cancel = new QPushButton(QStringLiteral("انصراف &Esc"), this);
    connect(accept, &QPushButton::clicked, this, &ListPickerDialog::take);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(m_grid, &QTableView::doubleClicked, this, &ListPickerDialog::take);
    data::installKeyHelp(*this, [] {
        return data::enterEscapeLines(QStringLiteral("قبول"), QStringLiteral("انصراف"));
    });
    m_buttons->addWidget(accept);
    m_buttons->addWidget(cancel);
    m_buttons->addStretch();

    auto *layoutBox = new QVBoxLayout(this);
    layoutBox->addWidget(m_grid, 1);
    layoutBox->addLayout(boxes);
    layoutBox->addLayout(m_buttons);
    data::rememberGeometry(*this, QSize(420, 480));
}

ListPickerDialog::~ListPickerDialog() = default;

std::optional<PickedRow> ListPickerDialog::choose()
{
    m_chosen.reset();
    exec();
    // The choice is handed back and cleared in one step, so nothing is left over for the next
    // call.
    return std::exchange(m_chosen, std::nullopt);
}

bool ListPickerDialog::chooseInto(data::RecordSet &target, const PickTarget &columns)
{
    const std::optional<PickedRow> row = choose();
    // Nothing is copied when no row was chosen; otherwise the result is whatever attempt returns
    // for the copy.
    return row && m_prompts->attempt(this, [&] { copyPicked(*row, target, columns); });
}

void ListPickerDialog::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    if (event->spontaneous())
        return; // back from minimised: the list is still read
    data::switchToPersianKeyboard(m_session.organisation().keyboardFlag);
    // When reading fails the dialog rejects itself, queued so the rejection runs after showEvent
    // has returned rather than inside it.
    if (!m_prompts->attempt(this, [this] { readList(); }))
        QMetaObject::invokeMethod(this, &QDialog::reject, Qt::QueuedConnection);
}

void ListPickerDialog::readList()
{
    // The new picker stays local until the grid has its model, so if the factory throws, m_picker
    // and the grid keep their previous state.
    auto picker = m_open(m_session.database());
    auto *model = new data::RecordTableModel(picker->rows(), m_columns, this);
    data::replaceGridModel(*m_grid, model);
    m_picker = std::move(picker);
    connect(&m_picker->rows(), &data::RecordSet::positionChanged, this,
            &ListPickerDialog::followPosition);
    connect(m_grid->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this](const QModelIndex &current) {
                if (current.isValid())
                    m_picker->rows().setPosition(current.row());
            });
    {
        // The boxes are cleared with their signals blocked, so clearing them does not run search
        // over the freshly read rows.
        const QSignalBlocker codeBlocker(m_codeBox);
        const QSignalBlocker nameBlocker(m_nameBox);
        if (m_codeBox)
            m_codeBox->clear();
        m_nameBox->clear();
    }
    followPosition(m_picker->rows().position());
    m_grid->setFocus();
}

void ListPickerDialog::reload()
{
    // Before the first showing there is no picker and nothing to reload.
    if (m_picker)
        m_prompts->attempt(this, [this] { m_picker->reload(); });
}

void ListPickerDialog::search()
{
    data::switchToPersianKeyboard(m_session.organisation().keyboardFlag);
    // Text typed before the list has been read only switches the keyboard and does not filter.
    if (!m_picker)
        return;
    const QString code = m_codeBox ? m_codeBox->text() : QString();
    m_prompts->attempt(this, [&] { m_picker->setSearch(code, m_nameBox->text()); });
}

void ListPickerDialog::take()
{
    // With no picker, or no row showing, m_chosen stays empty and choose returns nothing.
    if (m_picker)
        m_chosen = m_picker->current();
    accept();
}

void ListPickerDialog::followPosition(int row)
{
    // A negative row, meaning no row shows, leaves the grid's current index as it is.
    if (row >= 0)
        m_grid->setCurrentIndex(m_grid->model()->index(row, 0));
}

} // namespace pension::lists
