/*
 * Sets up the movazafin register on moshakhasat_movazafin: the fields in columns, four search
 * terms, and the HeirsGrid as its detail panel with search, loan and share buttons. saveRecord()
 * saves through RegisterStore::saveMovazafin and keeps the count of heirs that were not stored.
 * recordStored() uses that count to warn. The heir search finds the chosen heir's case by ledger
 * number and then the heir by ID. In the edit state, Enter in the three recompute boxes refills
 * the pay values from movazafinRecompute, and Enter in the address box moves into the heirs grid.
 */
#include "people/screens/movazafin_screen.h"

#include "data/screens/screen_prompts.h"
#include "people/register_rules.h"
#include "people/register_tables.h"
#include "people/screens/heir_search_dialog.h"
#include "people/screens/heirs_grid.h"

#include <QPushButton>
#include <QTableView>

namespace pension::people {

namespace {

using data::FieldKind;

// The ledger column names the grid column and the search term, finds a heir's case, and selects a
// case's heirs.
const QString kLedger = QStringLiteral("sh_daftar_kol");

} // namespace

MovazafinScreen::MovazafinScreen(app::Session &session, QWidget *parent)
    : RegisterScreen(session,
                     {.title = QStringLiteral("مشخصات موظفین"),
                      .table = QStringLiteral("moshakhasat_movazafin"),
                      .deceasedColour = QColor(0xC8, 0xC8, 0xC8),
                      .remove = &RegisterStore::removeMovazafin},
                     parent),
      m_heirs(new HeirsGrid(session, this))
{
    setGridColumns({{QStringLiteral("name"), QStringLiteral("نام")},
                    {QStringLiteral("family"), QStringLiteral("نام خانوادگی")},
                    {kLedger, QStringLiteral("شماره دفتر کل")},
                    {QStringLiteral("cod_meli"), QStringLiteral("کد ملی")}});
    // Identity dates are checked with movazafinDates.
    addIdentityFields(data::DateCheck::movazafinDates);
    // Only the edition with workplaces offers them; elsewhere the column is left as stored.
    if (const QStringList workplaces = workplaceChoices(session.editionProfile() == 2);
        !workplaces.isEmpty())
        addField({QStringLiteral("mahal_kar"), QStringLiteral("محل کار : "), FieldKind::Choice, nullptr,
                  workplaces});
    addField({QStringLiteral("t_fot"), QStringLiteral("تاریخ فوت : ")});
    addCityField({QStringLiteral("onvan_shahr_khedmat"), QStringLiteral("محل خدمت : ")},
                 lists::serviceCity);
    startPayPage();
    // The boxes gathered in m_recomputeBoxes (salary, child count and supplementary insurance
    // count) are the ones whose Enter runs recompute().
    m_recomputeBoxes << addField({QStringLiteral("khales_hoghogh"), QStringLiteral("حقوق : "), FieldKind::Money});
    addField({QStringLiteral("aele_mandi"), QStringLiteral("عائله مندی : "), FieldKind::Money});
    m_recomputeBoxes << addField({QStringLiteral("tedad_olad"), QStringLiteral("تعداد اولاد : "), FieldKind::Number});
    addField({QStringLiteral("hagh_olad"), QStringLiteral("حق اولاد : "), FieldKind::Money});
    addField({QStringLiteral("sh_bime"), QStringLiteral("ش بیمه درمانی : "), FieldKind::Number});
    addField({QStringLiteral("ersal_bime"), QStringLiteral("ارسال بیمه : "), FieldKind::Choice, nullptr,
              {QStringLiteral("بله"), QStringLiteral("خیر")}});
    addField({QStringLiteral("kasr_vam"), QStringLiteral("کسر وام : "), FieldKind::Money});
    startFieldColumn();
    m_recomputeBoxes << addField({QStringLiteral("bime_takmili_tedad"),
                                  QStringLiteral("کسر بیمه تکمیلی : "), FieldKind::Number});
    addField({QStringLiteral("bime_takmili"), QStringLiteral("کسر بیمه تکمیلی : "), FieldKind::Money});
    addField({QStringLiteral("bime_salamat"), QStringLiteral("بیمه سلامت : "), FieldKind::Money});
    addField({QStringLiteral("tedad_daftarche"), QStringLiteral("تعداد دفترچه سرانه : "), FieldKind::Number});
    addField({QStringLiteral("moavaghe_aele"), QStringLiteral("معوقه عائله :"), FieldKind::Money});
    addField({QStringLiteral("moavaghe_olad"), QStringLiteral("معوقه حق اولاد:"), FieldKind::Money});
    startFieldColumn();
    addField({QStringLiteral("tel_1"), QStringLiteral("شماره تماس 1 : ")});
    addField({QStringLiteral("tel_2"), QStringLiteral("شماره تماس 2 : ")});
    addField({QStringLiteral("tel_3"), QStringLiteral("شماره تماس 3 : ")});
    addField({QStringLiteral("sh_parvande"), QStringLiteral("شماره پرونده : ")});
    // The address box is kept so that Enter there can move the focus into the heirs grid.
    m_addressBox = addField({QStringLiteral("adres"), QStringLiteral("آدرس : "), FieldKind::Text, nullptr, {}, true});
    addField({QStringLiteral("tik_mohasebe"), QStringLiteral("عدم محاسبه حق اولاد"), FieldKind::Flag});
    addField({QStringLiteral("tik_mohasebe_2"), QStringLiteral("عدم محاسبه عائله مندی"), FieldKind::Flag});

    addFilterTerm({QStringLiteral("name like "), QStringLiteral("نام"), data::FilterKind::Contains});
    addFilterTerm({QStringLiteral("family like "), QStringLiteral("نام خانوادگی"), data::FilterKind::Contains});
    addFilterTerm({QStringLiteral("cod_meli = "), QStringLiteral("کد ملی"), data::FilterKind::EqualsText});
    // The ledger term matches a number exactly, while the name terms match contained text.
    addFilterTerm({QStringLiteral("sh_daftar_kol = "), QStringLiteral("شماره دفتر کل"),
                   data::FilterKind::EqualsNumber});
    enableGridEnterMoves();
    addPlanButtons();

    // These buttons come from addButton, so they work in every state, not only while editing.
    connect(m_heirs->addButton(QStringLiteral("جستجو")), &QPushButton::clicked, this,
            &MovazafinScreen::searchHeirs);
    connect(m_heirs->addButton(QStringLiteral("وام / کسر از حقوق")), &QPushButton::clicked, this,
            [this] { openPlans(PlanKind::Loans, heirPlanHolder()); });
    connect(m_heirs->addButton(QStringLiteral("سهام")), &QPushButton::clicked, this,
            [this] { openPlans(PlanKind::Shares, heirPlanHolder()); });
    addDetailPanel(m_heirs);
}

std::optional<PlanHolder> MovazafinScreen::heirPlanHolder() const
{
    auto holder = planHolder();
    // The case's holder is empty when there is no case, no open heir rows, no current heir, or a
    // heir being edited.
    if (!holder || !m_heirs->isOpen() || m_heirs->rows().position() < 0 ||
        m_heirs->rows().state() != data::RecordSet::State::Browse)
        return std::nullopt;
    const Record heir = currentRecord(m_heirs->rows());
    // The case's holder is kept but given the heir's name, national code, relation and ID.
    holder->name = fullName(heir);
    holder->nationalCode = heir.value(QStringLiteral("cod_meli")).toString();
    holder->relation = heir.value(QStringLiteral("noe")).toString();
    holder->heirId = heir.value(QStringLiteral("ID")).toLongLong();
    return holder;
}

Record MovazafinScreen::saveRecord()
{
    const auto saved = store().saveMovazafin(currentRecord(records()));
    // The number of heirs the save left unstored is kept for recordStored's warning.
    m_incompleteHeirs = saved.incompleteHeirs;
    return saved.record;
}

void MovazafinScreen::recordStored(const Record &)
{
    // A warning is shown only when heirs were skipped; for example, 2 gives a message counting 2
    // heirs that have no relation or national code.
    if (m_incompleteHeirs > 0)
        prompts().warn(this, QStringLiteral("لطفا اطلاعات را تکمیل کنید: ") +
                                 QString::number(m_incompleteHeirs) +
                                 QStringLiteral(" وارث بدون نسبت یا کد ملی ثبت نشد"));
}

bool MovazafinScreen::showHeir(const Record &heir)
{
    const QVariant ledger = heir.value(kLedger);
    // A heir with no ledger number, or with one that no case carries, gets a prompt and returns
    // false.
    if (ledger.isNull() || !records().locate(kLedger, ledger)) {
        prompts().fail(this, QStringLiteral("پرونده ای با شماره دفتر کل این وارث در فرم موظفین نیست"));
        return false;
    }
    // Once the register is on the case, the heir is found among the heir rows by ID.
    m_heirs->rows().locateId(heir.value(QStringLiteral("ID")).toLongLong());
    return true;
}

void MovazafinScreen::searchHeirs()
{
    // The search runs only while browsing an open register, so no pending record is left behind
    // it.
    if (mode() != Mode::Browse || !records().isOpen())
        return;
    HeirSearchDialog search(session(), this);
    if (search.exec() == QDialog::Accepted && search.chosen())
        showHeir(*search.chosen());
}

void MovazafinScreen::recompute()
{
    changeTyped([this] {
        const Record record = currentRecord(records());
        // The tables are looked up anew on each recompute, and a bad year or missing tables are
        // refused before anything is read.
        const RegisterTables tables(session().database(), session().workingYear());
        QList<Record> heirs;
        // The rule columns of the case's stored heirs are read by ledger number; a case with no
        // number is computed with no heirs.
        if (const auto ledger = ledgerOf(record))
            heirs = readRows(session().database(), tables.heirs, heirRuleColumns(), kLedger,
                             *ledger);
        // The result is written into the pending record, not stored.
        setValues(records(), movazafinRecompute(
                                 record, readFixedData(session().database(), tables.fixedData),
                                 heirs));
    });
}

bool MovazafinScreen::eventFilter(QObject *watched, QEvent *event)
{
    // Only a plain Enter in the edit state is handled here.
    if (mode() == Mode::Edit && isPlainEnter(event)) {
        // The heirs shown are the stored case's; a new case has none until "جدید" stores it.
        if (watched == m_addressBox) {
            m_heirs->grid()->setFocus();
            return true;
        }
        // After a recompute, the Enter still passes on to RegisterScreen's own handling.
        if (m_recomputeBoxes.contains(qobject_cast<QWidget *>(watched)))
            recompute();
    }
    return RegisterScreen::eventFilter(watched, event);
}

} // namespace pension::people
