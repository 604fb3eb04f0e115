#pragma once

#include "documents/document_list.h"

#include <QDialog>
#include <optional>

class QLineEdit;
class QStandardItemModel;
class QTableView;

namespace pension::app {
class Session;
}
namespace pension::data {
class ScreenPrompts;
}

namespace pension::documents {

// "ليست اسناد": one line per document number and recipient, narrowed by the two boxes; Enter
// (" قبول ") or a double-click chooses the current line.
class DocumentListDialog : public QDialog {
    Q_OBJECT
public:
    DocumentListDialog(app::Session &session, data::ScreenPrompts &prompts, QWidget *parent);

    // Shows the list modally; the chosen line, or nothing.
    std::optional<DocumentEntry> choose();

    QLineEdit &numberBox() const { return *m_number; }
    QLineEdit &recipientBox() const { return *m_recipient; }
    QTableView &grid() const { return *m_grid; }
    const QList<DocumentEntry> &shown() const { return m_shown; }

    void take();
    void print();

protected:
    void showEvent(QShowEvent *event) override;

private:
    void search();

    app::Session &m_session;
    data::ScreenPrompts &m_prompts;
    QList<DocumentEntry> m_all;
    QList<DocumentEntry> m_shown;
    std::optional<DocumentEntry> m_chosen;
    QLineEdit *m_number;
    QLineEdit *m_recipient;
    QTableView *m_grid;
    QStandardItemModel *m_model;
};

} // namespace pension::documents
