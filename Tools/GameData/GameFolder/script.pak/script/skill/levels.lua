-- The level values of the skills. A setting's data "base,step" grows by step a level;
-- "base,step,frames" is a state value that lasts so many frames; "=text" is handed on as it is.
function GetSkillLevelData(setting, data, level)
	if setting == "skill_desc" then
		return format("Cấp %d", level)
	end
	if strsub(data, 1, 1) == "=" then
		return strsub(data, 2)
	end
	local first = strfind(data, ",")
	if not first then
		return tonumber(data)
	end
	local base = tonumber(strsub(data, 1, first - 1))
	local rest = strsub(data, first + 1)
	local second = strfind(rest, ",")
	if not second then
		return base + tonumber(rest) * (level - 1)
	end
	local step = tonumber(strsub(rest, 1, second - 1))
	local frames = tonumber(strsub(rest, second + 1))
	return format("%d,%d,0", base + step * (level - 1), frames)
end
