-- Makes the render tool's manual (docs/render-tool.md) a man page: its
-- title and the lines before the first section give way to the page's own
-- header, each section becomes one of the page's (NAME, SYNOPSIS, ...),
-- pictures are left out, links keep their text, and tables become lists of
-- terms, which a terminal of any width holds.

local function first_inlines(blocks)
  local inlines = pandoc.List()
  for _, block in ipairs(blocks) do
    if block.content then
      inlines:extend(block.content)
    end
  end
  return inlines
end

-- A table as a list of terms: each row's first cell is the term, its
-- second cell the text, and every further cell a line named by its column
-- ("Default: ...").
function Table(table)
  local simple = pandoc.utils.to_simple_table(table)
  local items = pandoc.List()
  for _, row in ipairs(simple.rows) do
    local text = pandoc.List()
    for column = 2, #row do
      local inlines = first_inlines(row[column])
      if column > 2 then
        local name = pandoc.utils.stringify(simple.headers[column])
        name = name:sub(1, 1):upper() .. name:sub(2)
        inlines:insert(1, pandoc.Str(name .. ": "))
      end
      text:insert(pandoc.Plain(inlines))
    end
    items:insert({first_inlines(row[1]), {text}})
  end
  return pandoc.DefinitionList(items)
end

function Link(link)
  return link.content
end

function Image()
  return {}
end

function Para(para)
  if #para.content == 1 and para.content[1].t == "Image" then
    return {}
  end
end

-- The manual's sections (##) are the page's; what comes before the first
-- is the manual's own title and introduction.
function Pandoc(document)
  local blocks = pandoc.List()
  local started = false
  for _, block in ipairs(document.blocks) do
    if block.t == "Header" and block.level == 2 then
      started = true
    end
    if started then
      if block.t == "Header" then
        block.level = block.level - 1
        if block.level == 1 then
          block.content = {pandoc.Str(pandoc.text.upper(pandoc.utils.stringify(block.content)))}
        end
      end
      blocks:insert(block)
    end
  end
  document.blocks = blocks
  return document
end
