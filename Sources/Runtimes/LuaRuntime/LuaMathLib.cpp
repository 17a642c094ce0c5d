// The math library. Angles are in degrees, as the language has them; `^' is the "pow" tag method of
// numbers, which this library installs.

#include <math.h>
#include <stdlib.h>

#include "LuaAuxLib.h"
#include "lualib.h"

namespace
{
const double PI = 3.14159265358979323846;
// Multiplying by this turns degrees to radians and dividing turns them back: 90 becomes PI / 2.
const double RADIANS_PER_DEGREE = PI / 180.0;

// Wraps a double-to-double function as a Lua function. F is a template argument, so each instance
// has the plain signature the table below needs. The return value counts the results pushed.
template <double (*F)(double)> int Unary(lua_State* L)
{
    lua_pushnumber(L, F(Aux_CheckNumber(L, 1)));
    return 1;
}

double Abs(double x) { return fabs(x); }
double SinDeg(double x) { return sin(x * RADIANS_PER_DEGREE); }
double CosDeg(double x) { return cos(x * RADIANS_PER_DEGREE); }
double TanDeg(double x) { return tan(x * RADIANS_PER_DEGREE); }
double AsinDeg(double x) { return asin(x) / RADIANS_PER_DEGREE; }
double AcosDeg(double x) { return acos(x) / RADIANS_PER_DEGREE; }
double AtanDeg(double x) { return atan(x) / RADIANS_PER_DEGREE; }
double Ceil(double x) { return ceil(x); }
double Floor(double x) { return floor(x); }
double Sqrt(double x) { return sqrt(x); }
double Log(double x) { return log(x); }
double Log10(double x) { return log10(x); }
double Exp(double x) { return exp(x); }
double Deg(double x) { return x / RADIANS_PER_DEGREE; }
double Rad(double x) { return x * RADIANS_PER_DEGREE; }

int Atan2(lua_State* L)
{
    lua_pushnumber(L, atan2(Aux_CheckNumber(L, 1), Aux_CheckNumber(L, 2)) / RADIANS_PER_DEGREE);
    return 1;
}

int Mod(lua_State* L)
{
    // The result takes the sign of the first argument: mod(-5, 3) is -2.
    lua_pushnumber(L, fmod(Aux_CheckNumber(L, 1), Aux_CheckNumber(L, 2)));
    return 1;
}

int Frexp(lua_State* L)
{
    int e;
    // Two results, fraction and exponent: 8 gives 0.5 and 4, as 0.5 * 2^4 = 8.
    lua_pushnumber(L, frexp(Aux_CheckNumber(L, 1), &e));
    lua_pushnumber(L, e);
    return 2;
}

int Ldexp(lua_State* L)
{
    lua_pushnumber(L, ldexp(Aux_CheckNumber(L, 1), Aux_CheckInt(L, 2)));
    return 1;
}

template <bool Greater> int Extreme(lua_State* L)
{
    int n = lua_gettop(L);
    // Argument 1 is checked even when there are none, so an empty call is an error and `best`
    // starts from a real argument.
    double best = Aux_CheckNumber(L, 1);
    for (int i = 2; i <= n; i++)
    {
        double d = Aux_CheckNumber(L, i);
        // For max(3, 7, 5), best goes 3, 7, 7. Comparisons with NaN are false, so a later NaN is
        // passed over while a leading one stays.
        if (Greater ? d > best : d < best)
            best = d;
    }
    lua_pushnumber(L, best);
    return 1;
}

// random() in [0, 1); random(u) an integer in 1..u; random(l, u) one in l..u. It draws from the C
// library's generator, which the host seeds.
int Random(lua_State* L)
{
    // The remainder stops at RAND_MAX - 1, which keeps r below 1; otherwise the results below
    // could exceed u. The draw comes before the argument checks, so a failing call uses one up
    // too.
    double r = (double)(rand() % RAND_MAX) / (double)RAND_MAX;
    switch (lua_gettop(L))
    {
    case 0:
        lua_pushnumber(L, r);
        break;
    case 1:
    {
        int u = Aux_CheckInt(L, 1);
        Aux_ArgCheck(L, 1 <= u, 1, "interval is empty");
        // With u = 6 and r = 0.5, floor(3.0) + 1 gives 4.
        lua_pushnumber(L, floor(r * u) + 1);
        break;
    }
    case 2:
    {
        int l = Aux_CheckInt(L, 1);
        int u = Aux_CheckInt(L, 2);
        Aux_ArgCheck(L, l <= u, 2, "interval is empty");
        // The cast makes the width a double, as u - l can overflow an int. With l = 3, u = 5 and r
        // = 0.9, floor(2.7) + 3 gives 5.
        lua_pushnumber(L, floor(r * ((double)u - l + 1)) + l);
        break;
    }
    default:
        lua_error(L, "wrong number of arguments");
    }
    return 1;
}

int RandomSeed(lua_State* L)
{
    srand((unsigned int)Aux_CheckInt(L, 1));
    return 0;
}

int Pow(lua_State* L)
{
    lua_pushnumber(L, pow(Aux_CheckNumber(L, 1), Aux_CheckNumber(L, 2)));
    return 1;
}

const LuaLibFunction s_functions[] = {
    { "abs", &Unary<Abs> },
    { "sin", &Unary<SinDeg> },
    { "cos", &Unary<CosDeg> },
    { "tan", &Unary<TanDeg> },
    { "asin", &Unary<AsinDeg> },
    { "acos", &Unary<AcosDeg> },
    { "atan", &Unary<AtanDeg> },
    { "atan2", &Atan2 },
    { "ceil", &Unary<Ceil> },
    { "floor", &Unary<Floor> },
    { "mod", &Mod },
    { "frexp", &Frexp },
    { "ldexp", &Ldexp },
    { "sqrt", &Unary<Sqrt> },
    { "min", &Extreme<false> },
    { "max", &Extreme<true> },
    { "log", &Unary<Log> },
    { "log10", &Unary<Log10> },
    { "exp", &Unary<Exp> },
    { "deg", &Unary<Deg> },
    { "rad", &Unary<Rad> },
    { "random", &Random },
    { "randomseed", &RandomSeed },
};
}

LUA_API void lua_mathlibopen(lua_State* L)
{
    Aux_Register(L, s_functions, sizeof s_functions / sizeof s_functions[0], 0);
    lua_pushcfunction(L, &Pow);
    // Takes the function pushed just before, so the two calls must stay together in this order.
    lua_settagmethod(L, LUA_TNUMBER, "pow");
    lua_pushnumber(L, PI);
    lua_setglobal(L, "PI");
}
