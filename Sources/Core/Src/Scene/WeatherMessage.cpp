/*
 * Passes the weather id of a server message on to the scene.
 */
#include "WeatherMessage.h"

#include "KScenePlaceC.h"

void s2cWeather(const unsigned char* pMsg)
{
    g_ScenePlace.SetWeather(pMsg[1]);
}
