-- String building: appending to one string, and many short joined strings.
local s = ""
for i = 1, 20000 do s = s .. "x" end
local parts = 0
for i = 1, 200000 do local p = "item" .. i .. ":" .. i * 2 parts = parts + string.len(p) end
print(string.format("%d %d", string.len(s), parts))
