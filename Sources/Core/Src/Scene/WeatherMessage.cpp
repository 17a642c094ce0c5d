#include "Scene/WeatherMessage.h"

#include "Scene/KScenePlaceC.h"

void s2cWeather(const unsigned char* pMsg)
{
    g_ScenePlace.SetWeather(pMsg[1]);
}
