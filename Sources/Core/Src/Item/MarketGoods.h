#pragma once

// The black market's fifteen entries as the server last sent them (message 181); the data query
// of the market window reads them.
#include "GameDataRecords.h"

extern KMarketGoods g_MarketGoods[UI_MARKET_ENTRY_COUNT];
