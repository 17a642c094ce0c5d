-- Table insert and lookup, by number and by name.
local t = {}
for i = 1, 1000000 do t[i] = i end
local names = {}
for i = 1, 100000 do names["k" .. i] = i end
local s = 0
for r = 1, 5 do for i = 1, 1000000 do s = s + t[i] end end
for i = 1, 100000 do s = s + names["k" .. i] end
print(string.format("%.0f", s))
