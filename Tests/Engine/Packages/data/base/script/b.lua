-- a packaged script
function main()
	return 1
end
