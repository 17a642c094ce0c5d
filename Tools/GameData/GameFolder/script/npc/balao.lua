-- Bà Lão, the old woman by the pond of Vân Khê, has a few words for travellers.
Include("\\script\\lib\\loichao.lua")

function main(nNpc)
	Say(LoiChao("Bà Lão") .. " Cháu cần gì?", 3,
		"Hỏi đường/OnAnswer",
		"Nghe chuyện cũ/OnAnswer",
		"Không có gì/no")
end

-- The dialog's one callback gets the number of the answer.
function OnAnswer(nSel)
	if nSel == 0 then
		Talk(1, "", "Cổng phía đông dẫn ra Đông Cổ, cổng phía bắc dẫn vào Mê Cung.")
	elseif nSel == 1 then
		Sel("OnStory", "Chuyện về ngôi miếu bên hồ, cháu có muốn nghe không?", "Có", "Để sau")
	end
end

function OnStory(nSel)
	if nSel == 0 then
		AddNews("Ngôi miếu bên hồ Vân Khê đã đứng đó hơn " .. NumberString(1000) .. " năm.", 1)
	end
end
