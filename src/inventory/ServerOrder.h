#pragma once

// How the list orders servers by a column, and the whole table put in that
// order once, so that arranging a large list compares numbers, not texts.

#include <memory>
#include <vector>

#include <QtGlobal>

class ServerRow;
class ServerTable;

// Orders two rows by a column: ids and addresses as numbers where they are
// numbers, times in time order, status running, not running, unknown; an
// empty cell after every other. Negative: a before b.
int CompareRows(const ServerRow& a, const ServerRow& b, int column);

// Every line of a table by one column, ascending; equal rows keep their line
// order, so it is one total order: by CompareRows, then by line.
struct LineOrder {
    int column = -1;
    std::vector<int> lines;     // the lines in that order
    std::vector<quint32> rank;  // rank[line]: where the line is in `lines`
};

// Reads the table only: it may run on a pool thread with its own copy of the table.
std::shared_ptr<const LineOrder> OrderLines(const ServerTable& table, int column);
