/*
 * Retiree register screen: the constructor lays out the grid columns, the identity, status and
 * contact boxes and the pay page, and sets the search filters, plan buttons and a
 * spouse-and-children grid under the record. Each stored dependant row returns a fresh child
 * count, which is written into the pending record. A plain Enter in the edit state on the boxes in
 * m_fillBoxes recomputes the allowances from the stored dependants and the fixed data; on the last
 * box it is swallowed. After a store, a retiree whose life status is "فوت" can be copied to the
 * movazafin register once the clerk confirms.
 */
#include "people/screens/retirees_screen.h"

#include "data/digits.h"
#include "data/persian_text.h"
#include "data/screens/screen_prompts.h"
#include "people/register_rules.h"
#include "people/register_tables.h"
#include "people/screens/detail_grid.h"

#include <QLineEdit>

namespace pension::people {

namespace {

using data::FieldKind;

// The child count box is read-only, because only the dependants grid sets its value.
const QString kChildren = QStringLiteral("tedad_olad");

// The retiree's spouse and children: "ثبت" stores the row and counts the children again.
class DependantsGrid : public DetailGrid {
public:
    DependantsGrid(app::Session &session, QWidget *parent)
        : DetailGrid(
              session, QStringLiteral("farzandan"), QStringLiteral("name_family"),
              {{.grid = {QStringLiteral("noe"), QStringLiteral("نسبت")},
                .choices = {QStringLiteral("همسر"), QStringLiteral("فرزند")}},
               nationalCodeColumn(),
               {.grid = {QStringLiteral("name_family"), QStringLiteral("نام نام خانوادگی")}}},
              parent)
    {
    }

    // The count from the latest saveRow; it is 0 until a row has been saved.
    int children() const { return m_children; }

protected:
    Record saveRow(const Record &row, const Record &owner) override
    {
        // saveDependant returns the stored row together with the owner's recounted children.
        const auto saved = RegisterStore(session().database(), session().workingYear())
                               .saveDependant(row, owner);
        m_children = saved.children;
        return saved.dependant;
    }

private:
    int m_children = 0;
};

} // namespace

// Deceased retirees are painted grey, and deletion goes through removeRetiree.
RetireesScreen::RetireesScreen(app::Session &session, QWidget *parent)
    : RegisterScreen(session,
                     {.title = QStringLiteral("مشخصات بازنشستگان"),
                      .table = QStringLiteral("moshakhasat_ashkhas"),
                      .deceasedColour = QColor(0x88, 0x88, 0x88),
                      .remove = &RegisterStore::removeRetiree},
                     parent),
      m_dependants(new DependantsGrid(session, this))
{
    setGridColumns({{QStringLiteral("name"), QStringLiteral("نام")},
                    {QStringLiteral("family"), QStringLiteral("نام خانوادگی")},
                    {QStringLiteral("sh_daftar_kol"), QStringLiteral("شماره دفتر کل")},
                    {QStringLiteral("cod_meli"), QStringLiteral("کد ملی")},
                    {QStringLiteral("sh_hesab"), QStringLiteral("شماره حساب")}});
    addIdentityFields(data::DateCheck::retireeDates);
    addField({QStringLiteral("vaziyat_jesmani"), QStringLiteral("وضعیت  : "), FieldKind::Choice, nullptr,
              {QStringLiteral("عادی"), QStringLiteral("جانباز"), QStringLiteral("زوجین")}});
    addField({QStringLiteral("vaziyat_hayati"), QStringLiteral("وضعیت حیاتی : "), FieldKind::Choice, nullptr,
              {QStringLiteral("عادی"), QStringLiteral("فوت")}});
    // Boxes collected in m_fillBoxes make a plain Enter in the edit state refill the allowances.
    m_fillBoxes << addField({kChildren, QStringLiteral("تعداد اولاد : "), FieldKind::Number});
    // The cast relies on addField giving a QLineEdit for a Number field.
    static_cast<QLineEdit *>(m_fillBoxes.last())->setReadOnly(true);
    addField({QStringLiteral("sh_parvande"), QStringLiteral("شماره پرونده : ")});
    addField({QStringLiteral("tel_1"), QStringLiteral("شماره تماس 1 : ")});
    addField({QStringLiteral("tel_2"), QStringLiteral("شماره تماس 2 : ")});
    addField({QStringLiteral("tel_3"), QStringLiteral("شماره تماس 3 : ")});
    addField({QStringLiteral("adres"), QStringLiteral("آدرس : "), FieldKind::Text, nullptr, {}, true});
    startPayPage();
    m_fillBoxes << addField({QStringLiteral("khales_hoghogh"), QStringLiteral("حقوق : "), FieldKind::Money});
    addField({QStringLiteral("sh_bime"), QStringLiteral("ش بیمه درمانی : "), FieldKind::Number});
    addField({QStringLiteral("ersal_bime"), QStringLiteral("ارسال بیمه : "), FieldKind::Choice, nullptr,
              {QStringLiteral("بله"), QStringLiteral("خیر")}});
    addField({QStringLiteral("hagh_olad"), QStringLiteral("حق اولاد : "), FieldKind::Money});
    addField({QStringLiteral("aele_mandi"), QStringLiteral("عائله مندی : "), FieldKind::Money});
    // Under the edition without workplaces the column is left as it is stored.
    if (const QStringList workplaces = workplaceChoices(session.editionProfile() != 3);
        !workplaces.isEmpty())
        addField({QStringLiteral("mahal_kar"), QStringLiteral("محل کار : "), FieldKind::Choice, nullptr,
                  workplaces});
    addCityField({QStringLiteral("onvan_shahr_khedmat"), QStringLiteral("محل خدمت : ")},
                 lists::serviceCity);
    addField({QStringLiteral("kasr_vam"), QStringLiteral("کسر وام : "), FieldKind::Money});
    m_fillBoxes << addField({QStringLiteral("bime_takmili_tedad"), QStringLiteral("کسر بیمه تکمیلی : "),
                             FieldKind::Number});
    startFieldColumn();
    addField({QStringLiteral("bime_takmili"), QStringLiteral("کسر بیمه تکمیلی : "), FieldKind::Money});
    addField({QStringLiteral("sh_hesab"), QStringLiteral("شماره حساب : ")});
    addField({QStringLiteral("bime_salamat"), QStringLiteral("بیمه سلامت : "), FieldKind::Money});
    addField({QStringLiteral("tedad_daftarche"), QStringLiteral("تعداد دفترچه سرانه : "), FieldKind::Number});
    addField({QStringLiteral("tabai_1_tedad"), QStringLiteral("تبعی 1 :"), FieldKind::Number});
    m_fillBoxes << addField({QStringLiteral("tabai_2_tedad"), QStringLiteral("تبعی 2 :"), FieldKind::Number});
    addField({QStringLiteral("tabai_2_mablagh"), QStringLiteral("تبعی 2 :"), FieldKind::Money});
    m_fillBoxes << addField({QStringLiteral("tabai_3_tedad"), QStringLiteral("تبعی 3 :"), FieldKind::Number});
    addField({QStringLiteral("tabai_3_mablagh"), QStringLiteral("تبعی 3 :"), FieldKind::Money});
    startFieldColumn();
    addField({QStringLiteral("kanon1"), QStringLiteral("کانون 1 :"), FieldKind::Money});
    addField({QStringLiteral("kanon2"), QStringLiteral("کانون 2 :"), FieldKind::Money});
    addField({QStringLiteral("moavaghe_aele"), QStringLiteral("معوقه عائله :"), FieldKind::Money});
    addField({QStringLiteral("moavaghe_bime"), QStringLiteral("معوقه بیمه سلامت :"), FieldKind::Money});
    addField({QStringLiteral("moavaghe_olad"), QStringLiteral("معوقه حق اولاد:"), FieldKind::Money});
    addField({QStringLiteral("bime_omr"), QStringLiteral("بیمه عمر ( کارمند ) :"), FieldKind::Money});
    addField({QStringLiteral("bime_omr_dastgah"), QStringLiteral("بیمه عمر (دستگاه) :"), FieldKind::Money});
    addField({QStringLiteral("moavaghe_tabai_2"), QStringLiteral("معوقه تبعی 2 :"), FieldKind::Money});
    // m_lastBox is the box where eventFilter swallows a plain Enter.
    m_lastBox = addField({QStringLiteral("moavaghe_tabai_3"), QStringLiteral("معوقه تبعی 3 :"), FieldKind::Money});

    // Each filter term has a column with its operator, a caption and the kind of comparison.
    addFilterTerm({QStringLiteral("name like "), QStringLiteral("نام"), data::FilterKind::Contains});
    addFilterTerm({QStringLiteral("family like "), QStringLiteral("نام خانوادگی"), data::FilterKind::Contains});
    addFilterTerm({QStringLiteral("cod_meli = "), QStringLiteral("کد ملی"), data::FilterKind::EqualsText});
    addFilterTerm({QStringLiteral("sh_daftar_kol = "), QStringLiteral("شماره دفتر کل"),
                   data::FilterKind::EqualsNumber});
    addFilterTerm({QStringLiteral("sh_hesab = "), QStringLiteral("شماره حساب"), data::FilterKind::EqualsText});
    enableGridEnterMoves();
    addPlanButtons();

    // After a dependant row is stored, its owner's child count is put into the pending record.
    connect(m_dependants, &DetailGrid::stored, this,
            [this] { showChildren(static_cast<DependantsGrid *>(m_dependants)->children()); });
    addDetailPanel(m_dependants);
}

Record RetireesScreen::saveRecord()
{
    return store().saveRetiree(currentRecord(records()));
}

void RetireesScreen::recordStored(const Record &saved)
{
    // Only a "فوت" life status leads to the question; a refused copy is handled by attempt and
    // does not undo the store.
    if (data::sameText(saved.value(QStringLiteral("vaziyat_hayati")).toString(), u"فوت") &&
        prompts().confirm(this, QStringLiteral("آيا رکورد مورد نظر به فرم موظفین اضافه شود ؟")))
        attempt([&] { store().copyToMovazafin(saved); });
}

void RetireesScreen::fillAllowances()
{
    // Inside changeTyped, so the typed boxes are already in the row that retireeSaveChanges reads.
    changeTyped([this] {
        const Record retiree = currentRecord(records());
        const RegisterTables tables(session().database(), session().workingYear());
        DependantCounts counts;
        // Without a ledger number the counts keep their defaults, since no dependant rows can be
        // matched.
        if (const auto ledger = ledgerOf(retiree))
            counts = DependantCounts::of(readRows(session().database(), tables.dependants,
                                                  {QStringLiteral("noe")},
                                                  QStringLiteral("sh_daftar_kol"), *ledger));
        // The changes are applied to the pending row, and changeTyped then shows them in the
        // boxes.
        setValues(records(), retireeSaveChanges(
                                 retiree, readFixedData(session().database(), tables.fixedData),
                                 counts));
    });
}

// The count stays unsaved with the record: its store keeps it, its cancel drops it.
void RetireesScreen::showChildren(int children)
{
    // Taking the typed boxes first keeps the clerk's other unsaved edits.
    changeTyped([&] { records().setValue(kChildren, children); });
}

bool RetireesScreen::eventFilter(QObject *watched, QEvent *event)
{
    // This handles only a plain Enter while editing; every other event goes straight to the base
    // filter.
    if (mode() == Mode::Edit && isPlainEnter(event)) {
        // Returning true consumes the Enter, so the last box keeps the focus.
        if (watched == m_lastBox)
            return true;
        // After the refill the event still goes to the base filter, so Enter moves on as usual.
        if (m_fillBoxes.contains(qobject_cast<QWidget *>(watched)))
            fillAllowances();
    }
    return RegisterScreen::eventFilter(watched, event);
}

} // namespace pension::people
