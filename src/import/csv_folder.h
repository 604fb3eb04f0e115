#pragma once

#include "import/import_source.h"

namespace pension::import {

// A folder of CSV exports, one file per table named after it (`shahr.csv`).
class CsvFolder final : public ImportSource {
public:
    // Throws Error when the folder does not exist.
    explicit CsvFolder(const QString &folder);

    QStringList tables() override;
    std::unique_ptr<SourceTable> open(const QString &table) override;
    QString description() const override { return m_folder; }

private:
    QString m_folder;
};

} // namespace pension::import
