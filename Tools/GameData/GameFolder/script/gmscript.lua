-- Helpers for the lines of the script console, which runs each line after this file.

-- A line of news for the local ticker, shown once.
function Tin(szText)
	AddLocalNews(szText, 1)
end

-- The temporary task value of an index, as a text.
function XemTam(nIndex)
	Message("GetTaskTemp(" .. nIndex .. ") = " .. GetTaskTemp(nIndex))
end
