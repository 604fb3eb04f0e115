#pragma once

#include "data/screens/record_screen.h"

namespace pension::lists {

// "لیست بانک ها": the banks list on the shared record screen.
class BanksScreen : public data::RecordScreen {
    Q_OBJECT
public:
    BanksScreen(app::Session &session, QWidget *parent = nullptr);

protected:
    void validateBeforeStore() override;

private:
    void print();
};

} // namespace pension::lists
