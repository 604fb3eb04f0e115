/*
 * Edits one expense document: its number and recipient in two boxes, and its lines in a grid over
 * the ExpenseDocument's record set. Enter in the number box opens that number and Enter in the
 * recipient box moves to the grid; both are caught by the event filter. Opening a document,
 * creating one, adding a line, printing and closing each have the grid store or drop the line
 * being typed first, and stop when that is refused. store compares the typed number with the one
 * opened and moves the lines only after the user confirms. Reports are built from
 * ExpenseDocument::content together with the heading read for the working year.
 */
#include "documents/screens/expense_document_screen.h"

#include "data/digits.h"
#include "data/persian_text.h"
#include "data/screens/key_help_panel.h"
#include "data/screens/record_screen.h"
#include "data/screens/screen_prompts.h"
#include "data/screens/wait_dialog.h"
#include "documents/screens/document_list_dialog.h"
#include "reports/screens/report_preview.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QShowEvent>
#include <QVBoxLayout>

namespace pension::documents {

namespace {

const QString kTitle = QStringLiteral("سند هزینه رسمی");
// `sharh` is the first grid column; it takes the spare width and gets the focus.
constexpr int DescriptionColumn = 0;

// Only key presses count, and only Return or the keypad's Enter.
bool isEnter(QEvent *event)
{
    if (event->type() != QEvent::KeyPress)
        return false;
    const int key = static_cast<QKeyEvent *>(event)->key();
    return key == Qt::Key_Return || key == Qt::Key_Enter;
}

} // namespace

ExpenseDocumentScreen::ExpenseDocumentScreen(app::Session &session, data::ScreenPrompts &prompts,
                                             QWidget *parent)
    : QDialog(parent), m_session(session), m_prompts(prompts), m_document(session.database()),
      m_number(new QLineEdit(this)), m_recipient(new QLineEdit(this)),
      m_grid(new LineGrid(prompts, this)), m_wait(new app::WaitDialog(this))
{
    m_grid->show(
        m_document.lines(),
        {{QStringLiteral("sharh"), QStringLiteral("شرح")},
         {QStringLiteral("mablagh"), QStringLiteral("اصل مبلغ"), data::GridColumn::Display::Money},
         {QStringLiteral("kosorat"), QStringLiteral("کسورات"), data::GridColumn::Display::Money},
         {QStringLiteral("jam"), QStringLiteral("مبلغ پرداختی"),
          data::GridColumn::Display::Money}});
    m_grid->setStretchColumn(DescriptionColumn);
    // Enter recomputes `jam` on the current line, and storing from the grid goes through
    // storeCurrentLine, so a line typed in the grid is never stored with another paid amount.
    m_grid->onEnter = [this] { m_document.recomputeCurrentLine(); };
    m_grid->onStore = [this] { m_document.storeCurrentLine(); };
    m_recipient->setMaxLength(150);

    QLabel *heading = frameScreen(*this, kTitle, QSize(860, 560));

    auto *listButton = new QPushButton(QStringLiteral("F1"), this);
    listButton->setAccessibleName(QStringLiteral("ليست اسناد"));
    connect(listButton, &QPushButton::clicked, this, &ExpenseDocumentScreen::chooseFromList);
    // F1 in the number box opens the list, the same as the button next to it.
    data::keepF1ForPicker(*m_number, [this] { chooseFromList(); });
    auto *numberRow = new QHBoxLayout;
    numberRow->addWidget(m_number);
    numberRow->addWidget(listButton);
    auto *boxes = new QFormLayout;
    boxes->addRow(QStringLiteral("شماره سند : "), numberRow);
    boxes->addRow(QStringLiteral("نام گیرنده : "), m_recipient);
    m_number->installEventFilter(this);
    m_recipient->installEventFilter(this);

    auto *bar = new QHBoxLayout;
    m_newButton =
        addCommand(*bar, QStringLiteral("F5  جديد "), Qt::Key_F5, [this] { showNewMenu(); });
    addCommand(*bar, QStringLiteral("F6 ويرايش"), Qt::Key_F6, [this] { edit(); });
    addCommand(*bar, QStringLiteral(" F2 ثبت "), Qt::Key_F2, [this] { store(); });
    addCommand(*bar, QStringLiteral("F7 حذف "), Qt::Key_F7, [this] { deleteLine(); });
    addCommand(*bar, QStringLiteral("F12 چاپ سند"), Qt::Key_F12, [this] { printDocument(); });
    addCommand(*bar, QStringLiteral("F11 چاپ حواله"), Qt::Key_F11, [this] { printPaymentOrder(); });
    addCommand(*bar, QStringLiteral("Esc  خروج "), Qt::Key_Escape, [this] { reject(); });

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(heading);
    layout->addLayout(boxes);
    layout->addWidget(m_grid, 1);
    layout->addLayout(bar);
}

ExpenseDocumentScreen::~ExpenseDocumentScreen()
{
    m_grid->release();
}

void ExpenseDocumentScreen::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    if (event->spontaneous())
        return;
    m_grid->setEditable(false);
    m_number->clear();
    m_recipient->clear();
    m_number->setFocus();
}

bool ExpenseDocumentScreen::eventFilter(QObject *watched, QEvent *event)
{
    // Keys other than Enter go on to the base filter.
    if (!isEnter(event))
        return QDialog::eventFilter(watched, event);
    if (watched == m_number)
        numberEntered();
    else if (watched == m_recipient)
        recipientEntered();
    else
        return QDialog::eventFilter(watched, event);
    // The Enter is consumed here so it is not handled a second time further on.
    return true;
}

std::optional<qint64> ExpenseDocumentScreen::typedNumber()
{
    // The box may hold display digits, the way openDocument writes them, so they are turned into
    // Latin digits before the check.
    const QString digits = data::latinDigits(m_number->text().trimmed());
    if (digits.isEmpty()) {
        m_prompts.warn(this, QStringLiteral("لطفا شماره سند را وارد کنید"));
        m_number->setFocus();
        return std::nullopt;
    }
    // Every character has to be a digit; QChar::isDigit also accepts digits of other scripts,
    // which toLongLong then refuses. For example "12a" fails the check, and a 20-digit number
    // passes it but overflows, so ok becomes false and the message is shown.
    bool ok = std::all_of(digits.begin(), digits.end(), [](QChar c) { return c.isDigit(); });
    const qint64 number = ok ? digits.toLongLong(&ok) : 0;
    if (!ok) {
        m_prompts.fail(this, QStringLiteral("شماره سند باید عدد باشد"));
        m_number->setFocus();
        return std::nullopt;
    }
    return number;
}

void ExpenseDocumentScreen::numberEntered()
{
    if (const std::optional<qint64> number = typedNumber())
        openDocument(*number);
}

void ExpenseDocumentScreen::recipientEntered()
{
    // Enter in the recipient box needs a valid number, but it opens nothing; it only moves on to
    // the grid.
    if (!typedNumber())
        return;
    m_grid->focusColumn(DescriptionColumn);
}

void ExpenseDocumentScreen::openDocument(qint64 number)
{
    // When the pending line is refused, the current document and both boxes stay as they are.
    if (!m_grid->storePending())
        return;
    if (!m_prompts.attempt(this, [&] { m_document.open(number); }))
        return;
    // The box is rewritten in display digits, and the recipient comes from the first stored line.
    m_number->setText(data::displayDigits(QString::number(number)));
    m_recipient->setText(m_document.storedRecipient());
    m_recipient->setFocus();
}

void ExpenseDocumentScreen::chooseFromList()
{
    DocumentListDialog list(m_session, m_prompts, this);
    if (const std::optional<DocumentEntry> chosen = list.choose()) {
        openDocument(chosen->number);
        m_recipient->setText(chosen->recipient);
    }
}

void ExpenseDocumentScreen::showNewMenu()
{
    QMenu menu(this);
    menu.addAction(QStringLiteral("&سند جدید"), this, &ExpenseDocumentScreen::newDocument);
    menu.addAction(QStringLiteral("&زیر رکورد جدید"), this, &ExpenseDocumentScreen::newLine);
    // Over its button, right edges together, wherever the mouse is: F5 is mostly a key.
    const QSize size = menu.sizeHint();
    // x is the button width less the menu width, so the right edges line up, and y is minus the
    // menu height, so the menu sits on top of the button. A 120-wide button with a 200×60 menu
    // gives (-80, -60).
    menu.exec(m_newButton->mapToGlobal(QPoint(m_newButton->width() - size.width(), -size.height())));
}

void ExpenseDocumentScreen::newDocument()
{
    if (!data::checkInsertRight(m_session.user(), m_prompts, this, data::insertRefused) ||
        !m_grid->storePending())
        return;
    qint64 number = 0;
    // The document is created with an empty recipient; when attempt fails, nothing is opened.
    if (!m_prompts.attempt(this, [&] { number = ExpenseDocument::create(m_session.database()); }))
        return;
    openDocument(number);
    m_grid->setEditable(true);
    m_wait->start();
}

void ExpenseDocumentScreen::newLine()
{
    // A line can be added only to an open document whose number box is not empty.
    if (!m_document.isOpen() || m_number->text().trimmed().isEmpty() ||
        !data::checkInsertRight(m_session.user(), m_prompts, this, data::insertRefused) ||
        !m_grid->storePending())
        return;
    m_prompts.attempt(this, [this] { m_document.appendLine(m_recipient->text().trimmed()); });
    m_grid->setEditable(true);
    m_grid->focusColumn(DescriptionColumn);
}

void ExpenseDocumentScreen::edit()
{
    if (!data::checkInsertRight(m_session.user(), m_prompts, this, data::editRefused))
        return;
    m_wait->start();
    m_grid->setEditable(true);
    m_grid->focusColumn(DescriptionColumn);
}

void ExpenseDocumentScreen::store()
{
    if (!m_document.isOpen() ||
        !data::checkInsertRight(m_session.user(), m_prompts, this, data::editRefused))
        return;
    data::commitOpenEditor(*m_grid);
    // The number is read after the cell editor has been committed; an empty or non-digit number
    // stores nothing.
    const std::optional<qint64> typed = typedNumber();
    if (!typed)
        return;
    std::optional<qint64> moveTo;
    // With document 12 open and 15 typed, the question is asked: yes sets moveTo to 15, while no
    // stores the lines under 12.
    if (*typed != m_document.number()) {
        const QString question = QStringLiteral("شماره سند تغییر کرده است. سطرهای سند ") +
                                 QString::number(m_document.number()) + QStringLiteral(" به سند ") +
                                 QString::number(*typed) + QStringLiteral(" منتقل شود ؟");
        if (m_prompts.confirm(this, data::displayDigits(question)))
            moveTo = typed;
    }
    if (m_prompts.attempt(this, [&] { m_document.store(m_recipient->text(), moveTo); }))
        m_wait->start();
    // The box shows whatever number the document holds after storing, so after declining the move
    // above it reads 12 again.
    m_number->setText(data::displayDigits(QString::number(m_document.number())));
}

void ExpenseDocumentScreen::deleteLine()
{
    if (data::checkDeleteRight(m_session.user(), m_prompts, this) && m_grid->removeCurrent())
        m_wait->start();
}

void ExpenseDocumentScreen::reject()
{
    if (m_grid->storeOrDropRefused())
        QDialog::reject();
}

void ExpenseDocumentScreen::preview(
    const std::function<reports::ReportDocument(const DocumentHeading &, const DocumentContent &)>
        &build)
{
    // A line being typed is stored first, and a refusal cancels the print.
    if (!m_document.isOpen() || !m_grid->storePending())
        return;
    reports::ReportDocument document;
    if (m_prompts.attempt(this, [&] {
            document = build(DocumentHeading::read(m_session.database(), m_session.workingYear()),
                             m_document.content());
        }))
        reports::ReportPreview::show(document, this);
}

void ExpenseDocumentScreen::printDocument()
{
    // expenseDocumentReport already has the signature build expects, so it is passed as it is.
    preview(expenseDocumentReport);
}

void ExpenseDocumentScreen::printPaymentOrder()
{
    // The description is read once the line is stored, with what was typed into it.
    preview([this](const DocumentHeading &heading, const DocumentContent &content) {
        return paymentOrderReport(heading, content,
                                  m_document.lines().value(QStringLiteral("sharh")).toString());
    });
}

} // namespace pension::documents
