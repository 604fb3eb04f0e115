#pragma once

#include "data/screens/line_grid.h"
#include "documents/document_reports.h"
#include "documents/expense_document.h"
#include "session/session.h"

#include <QDialog>
#include <optional>

class QLineEdit;
class QPushButton;

namespace pension::app {
class WaitDialog;
}

namespace pension::documents {

// "سند هزینه رسمی": the lines of one expense document, with its number and recipient, printed
// as the document and as its payment order. The lines always keep the number the document was
// opened with; moving them to a typed number is asked first.
class ExpenseDocumentScreen : public QDialog {
    Q_OBJECT
public:
    ExpenseDocumentScreen(app::Session &session, data::ScreenPrompts &prompts, QWidget *parent);
    ~ExpenseDocumentScreen() override;

    QLineEdit &numberBox() const { return *m_number; }
    QLineEdit &recipientBox() const { return *m_recipient; }
    LineGrid &grid() const { return *m_grid; }
    ExpenseDocument &document() { return m_document; }

    // Opens a document and shows its number and first line's recipient in the boxes.
    void openDocument(qint64 number);
    void chooseFromList();
    void newDocument();
    void newLine();
    void edit();
    void store();
    void deleteLine();
    void printDocument();
    void printPaymentOrder();
    // "Esc  خروج ": the line being typed is stored first; a line refused keeps the screen open.
    void reject() override;

protected:
    void showEvent(QShowEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void numberEntered();
    void recipientEntered();
    void showNewMenu();
    // The number in the box; nullopt (with the message shown) when it is empty or not digits.
    std::optional<qint64> typedNumber();
    void preview(const std::function<reports::ReportDocument(const DocumentHeading &,
                                                             const DocumentContent &)> &build);

    app::Session &m_session;
    data::ScreenPrompts &m_prompts;
    ExpenseDocument m_document;
    QLineEdit *m_number;
    QLineEdit *m_recipient;
    LineGrid *m_grid;
    QPushButton *m_newButton = nullptr;
    app::WaitDialog *m_wait;
};

} // namespace pension::documents
