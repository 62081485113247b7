/*
 * Writes a data definition file for each of the three suite tables into a folder, built from the
 * built-in definition named by the table's file base.
 */
#include "datatool/data_definitions.h"

#include <filesystem>
#include <fstream>

#include "data/suite_records.h"
#include "datatool/record_rows.h"

namespace qav {

Status WriteDataDefinitions(const std::string& folder) {
  std::error_code error;
  // An existing folder is not an error.
  std::filesystem::create_directories(folder, error);
  if (error) return Status::IOError("cannot create the folder " + folder + ": " + error.message());
  for (Table table : {Table::kProperties, Table::kOwners, Table::kReceipts}) {
    const std::string base = InfoOf(table).file_base;
    FileDefinition definition;
    SuiteFileDefinition(base, &definition);
    const std::string bytes = DataDefinitionFile(definition);
    const std::string path = (std::filesystem::path(folder) / (base + ".xdf")).string();
    // An existing definition file is overwritten.
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    out.close();
    // The stream is tested after closing, so an open, write or flush failure stops the loop; the
    // files written before it stay.
    if (!out) return Status::IOError("cannot write " + path);
  }
  return Status::OK();
}

}  // namespace qav
