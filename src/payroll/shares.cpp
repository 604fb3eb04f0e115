/*
 * Storage helpers for share plans. A new identifier is drawn through nextPlanIdentifier from saham
 * and zir_saham. Saving sets the owner, recomputes mande_kol from the initial amount and the
 * instalments already stored in zir_saham, then posts the record.
 */
#include "payroll/shares.h"

#include "data/money.h"

namespace pension::payroll {

qint64 nextShareIdentifier(data::Database &database)
{
    return nextPlanIdentifier(database, QStringLiteral("saham"), QStringLiteral("zir_saham"));
}

qint64 shareTotalOnSave(data::Database &database, const QVariant &initialAmount,
                        const QVariant &ledger, const QVariant &nationalCode,
                        const QVariant &identifier)
{
    // Example: an initial amount of 5,000,000 with stored instalments of 200,000 and 300,000 gives
    // 5,500,000.
    const QVariant paid = database.scalar(
        QStringLiteral("SELECT SUM(mablagh) FROM zir_saham WHERE ") + PlanLink::condition(),
        PlanLink::of(ledger, nationalCode, identifier).values());
    return data::amountOrZero(initialAmount) + data::amountOrZero(paid);
}

void saveShare(data::Database &database, data::RecordSet &shares, const PlanOwner &owner)
{
    requireDateAndSetOwner(shares, owner);
    shares.setValue(QStringLiteral("mande_kol"),
                    shareTotalOnSave(database, shares.value(QStringLiteral("mablagh_vam")),
                                     shares.value(QStringLiteral("sh_daftar_kol")),
                                     shares.value(QStringLiteral("cod_meli")),
                                     shares.value(QStringLiteral("shnase_vam"))));
    shares.post();
}

} // namespace pension::payroll
