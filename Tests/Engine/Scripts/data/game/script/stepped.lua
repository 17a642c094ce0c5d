-- A stepped script in the package: its body counts three steps.
steps = 0
function main()
steps = steps + 1
steps = steps + 10
steps = steps + 100
end;--main
