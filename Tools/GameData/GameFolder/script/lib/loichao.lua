-- Greetings that the dialogs of the towns share.

function LoiChao(szName)
	return szName .. ": Chào cháu, đường xa có mệt không?"
end
