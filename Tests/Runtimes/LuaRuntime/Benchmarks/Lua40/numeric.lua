-- A numeric for loop, then a while loop with a test.
local s = 0
for i = 1, 10000000 do s = s + i * 2 - 1 end
local x = 0
local i = 0
while i < 3000000 do i = i + 1 if i / 2 > 1000 then x = x + 1 else x = x - 1 end end
out(format("%.0f %d", s, x))
