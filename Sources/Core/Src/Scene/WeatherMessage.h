#pragma once

// The game server's weather message: byte 0 its id, byte 1 the weather id (255 stops the running
// weather). The protocol dispatcher calls the handler with a whole message of that size.
const int S2C_WEATHER = 143;
const int S2C_WEATHER_SIZE = 2;

void s2cWeather(const unsigned char* pMsg);
