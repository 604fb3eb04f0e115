/*
 * Registers the `words` command, which takes one amount, checks it with requireMoney and prints it
 * in Persian words.
 */
#include "cli/words_command.h"

#include "data/money.h"
#include "documents/amount_in_words.h"

namespace pension::cli {

namespace {

void printWords(Context &context)
{
    const QString amount = context.args().requiredPositional(QStringLiteral("N"));
    // The options are finished before the amount is converted.
    context.args().finish();
    context.out() << documents::amountInWords(data::requireMoney(amount)) << '\n';
}

} // namespace

QList<Command> wordsCommands()
{
    return {{QStringLiteral("words"), QStringLiteral("N"), printWords,
             QStringLiteral("Print an amount in Persian words.")}};
}

} // namespace pension::cli
