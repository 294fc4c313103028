// The string table: tooltips, labels, selector item texts and messages, looked up by id.
#pragma once

#include <QString>
#include <vector>

namespace Calyxon::Res {

// The text of string-table entry `id`; an empty string for an id the table lacks.
QString String(int id);

// Every id the table holds, ascending.
std::vector<int> StringIds();

}  // namespace Calyxon::Res
