-- Lies only in the package.
packaged = 7
function twice(x)
    return x * 2
end
