#pragma once

namespace tv {

class Database;

// Builds what the summary screens read and the tables keep current from then on: the
// communities and the residents by range, the residents by number, the month rows counted by
// community and item with the index of their 编号, and the open bills by resident. Called once
// by the start-up (after queries::warmUp); all but the communities are built on worker threads
// (Table::keepAhead) while the login window is up, so that no screen pays for them when it
// opens.
void warmUpSummaries(Database& db);

} // namespace tv
