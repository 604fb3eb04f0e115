/*
 * Builds the movazafin heirs grid: a DetailGrid over the year's zir_form_movazafin rows, whose
 * blank rows are told by the relation and the name. The columns come from heirColumns, and saving
 * goes through RegisterStore::saveHeir for the working year. The bank picker button is an edit
 * button, and F1 opens the city picker only in the edit state with rows open. Enter on the class-3
 * count fills the computed amount into the current row from heirClass3Amount and the year's fixed
 * data.
 */
#include "people/screens/heirs_grid.h"

#include "data/screens/key_help_panel.h"
#include "lists/screens/bank_picker.h"
#include "lists/screens/city_picker.h"
#include "people/register_store.h"
#include "people/register_tables.h"

#include <QTableView>

namespace pension::people {

namespace {

using Display = data::GridColumn::Display;

DetailColumn money(const char *column, const QString &caption)
{
    // Each helper takes the column name as Latin text; money columns use the Money display.
    return {.grid = {QString::fromLatin1(column), caption, Display::Money}};
}

DetailColumn text(const char *column, const QString &caption)
{
    return {.grid = {QString::fromLatin1(column), caption}};
}

DetailColumn choice(const char *column, const QString &caption, QStringList choices)
{
    return {.grid = {QString::fromLatin1(column), caption}, .choices = std::move(choices)};
}

QList<DetailColumn> heirColumns()
{
    // The order of this list is the grid's column order. The relation, insurance deduction,
    // allowance and status columns get the drop-down, the national code column gets its typed
    // warning, and the others edit as plain text.
    return {text("cod", QStringLiteral("کد ورثه")),
            choice("noe", QStringLiteral("نسبت"),
                   {QStringLiteral("همسر1"), QStringLiteral("همسر2"), QStringLiteral("فرزند دختر"),
                    QStringLiteral("فرزند پسر"), QStringLiteral("پدر"), QStringLiteral("مادر")}),
            text("name", QStringLiteral("نام")),
            text("family", QStringLiteral("نام خانوادگی")),
            nationalCodeColumn(),
            text("t_tavalod", QStringLiteral("تاریخ تولد")),
            money("hoghogh_nakhales", QStringLiteral("حقوق")),
            money("moavaghe_olad", QStringLiteral("معوقه حق اولاد")),
            money("hagh_olad", QStringLiteral("حق اولاد")),
            money("moavaghe_bime", QStringLiteral("معوقه بیمه سلامت")),
            money("bime_salamat", QStringLiteral("بیمه سلامت")),
            money("bime_takmili", QStringLiteral("بیمه تکمیلی")),
            money("kasr_vam", QStringLiteral("کسر وام")),
            text("onvan_bank", QStringLiteral("نام بانک")),
            text("onvan_shahr_khedmat", QStringLiteral("محل خدمت")),
            text("sh_hesab", QStringLiteral("شماره حساب")),
            {.grid = {QStringLiteral("sh_bime"), QStringLiteral("شماره بیمه")}, .hidden = true},
            choice("kasr_bime", QStringLiteral("کسر بیمه"),
                   {QStringLiteral("بله"), QStringLiteral("خیر")}),
            money("kanon1", QStringLiteral("کانون 1")),
            money("kanon2", QStringLiteral("کانون 2")),
            money("moavaghe_tabai_3", QStringLiteral("معوقه تبعی 3")),
            text("tabai_3_tedad", QStringLiteral("تعداد تبعی 3")),
            money("tabai_3_mablagh", QStringLiteral("مبلغ تبعی 3")),
            choice("vaziyat_olad", QStringLiteral("حق اولاد"),
                   {QStringLiteral("دارد"), QStringLiteral("ندارد")}),
            choice("vaziyat_hayati", QStringLiteral("وضعیت"),
                   {QStringLiteral("فعال"), QStringLiteral("غیر فعال")})};
}

} // namespace

HeirsGrid::HeirsGrid(app::Session &session, QWidget *parent)
    : DetailGrid(session, QStringLiteral("zir_form_movazafin"), QStringLiteral("name"), heirColumns(),
                 parent)
{
    addEditButton(QStringLiteral("نام بانک"), [this] {
        // A new picker is made on each click, parented to this grid, and it writes into the
        // current row as lists::heirBank directs.
        lists::BankPicker picker(this->session(), this);
        pickInto(picker, lists::heirBank);
    });
    data::keepF1ForPicker(*grid(), [this] {
        // F1 is not a button, so this handler checks the edit state and the open rows itself, and
        // attempt shows any error the pick throws.
        if (!isEditable() || !isOpen())
            return;
        lists::CityPicker picker(this->session(), this);
        attempt([&] { pickInto(picker, lists::serviceCity); });
    });
}

void HeirsGrid::pickInto(lists::ListPickerDialog &picker, const lists::PickTarget &target)
{
    // With no current row, the picker is not shown and nothing is written.
    if (rows().position() >= 0)
        picker.chooseInto(rows(), target);
}

Record HeirsGrid::saveRow(const Record &row, const Record &owner)
{
    // A store is built for each save on the working year; its refusal throws, leaving the row
    // pending.
    return RegisterStore(session().database(), session().workingYear()).saveHeir(row, owner);
}

void HeirsGrid::enterOnCell(const QString &column)
{
    // Only Enter on the class-3 count does anything here, and only on an existing row.
    if (column != QStringLiteral("tabai_3_tedad") || rows().position() < 0)
        return;
    // A browsed row is switched to editing, so the computed values land in a pending row that is
    // stored when the row is left or on "ثبت".
    if (rows().state() == data::RecordSet::State::Browse)
        rows().edit();
    // The fixed data is read afresh on each Enter, and an empty fixed table gives zeros.
    setValues(rows(), heirClass3Amount(currentRecord(rows()),
                                       readFixedData(session().database(),
                                                     session().yearlyTable(
                                                         QStringLiteral("Data_sabet")))));
}

} // namespace pension::people
